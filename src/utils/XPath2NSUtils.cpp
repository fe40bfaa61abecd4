// Lexical QName parts.
#include <vantor/utils/XPath2NSUtils.hpp>

#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

// Takes lexical QNames apart at their first colon, joins a prefix to a local name, and finds a
// node's parent. Newly built strings come from the manager's pool, while the others point into an
// argument or at a static empty string.
XERCES_CPP_NAMESPACE_USE

const XMLCh* XPath2NSUtils::getLocalName(const XMLCh* qname) {
  if (qname == nullptr) return nullptr;
  const int colon = XMLString::indexOf(qname, u':');
  // For "xs:int" this points at "int" inside the argument, so it lives only as long as qname does.
  return colon == -1 ? qname : qname + colon + 1;
}

const XMLCh* XPath2NSUtils::getPrefix(const XMLCh* qname, XPath2MemoryManager* mm) {
  if (qname == nullptr) return XMLUni::fgZeroLenString;
  const int colon = XMLString::indexOf(qname, u':');
  if (colon == -1) return XMLUni::fgZeroLenString;
  return mm->getPooledString(qname, static_cast<unsigned int>(colon));
}

const XMLCh* XPath2NSUtils::qualifyName(const XMLCh* prefix, const XMLCh* local, XPath2MemoryManager* mm) {
  // Only a null prefix omits the colon; an empty one gives ":local".
  if (prefix == nullptr) return local;
  const XMLSize_t prefixLength = XMLString::stringLen(prefix);
  const XMLSize_t localLength = XMLString::stringLen(local);
  const XMLSize_t length = prefixLength + 1 + localLength;
  XMLCh* buffer = static_cast<XMLCh*>(mm->allocate((length + 1) * sizeof(XMLCh)));
  XMLString::copyString(buffer, prefix);
  buffer[prefixLength] = u':';
  XMLString::copyString(buffer + prefixLength + 1, local == nullptr ? XMLUni::fgZeroLenString : local);
  const XMLCh* pooled = mm->getPooledString(buffer);
  mm->deallocate(buffer);
  return pooled;
}

DOMNode* XPath2NSUtils::getParent(const DOMNode* node) {
  // In the DOM an attribute has no parent node, so its owner element stands in.
  if (node->getNodeType() == DOMNode::ATTRIBUTE_NODE) return static_cast<const DOMAttr*>(node)->getOwnerElement();
  return node->getParentNode();
}
