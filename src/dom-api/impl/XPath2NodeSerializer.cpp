// Serialization of the XPath namespace nodes that results may hold.
#include "XPath2NodeSerializer.hpp"

#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMXPathNamespace.hpp>
#include <xercesc/framework/XMLFormatter.hpp>

XERCES_CPP_NAMESPACE_USE

XPath2NodeSerializer::XPath2NodeSerializer(MemoryManager* mm) : DOMLSSerializerImpl(mm) {}

XPath2NodeSerializer::~XPath2NodeSerializer() = default;

bool XPath2NodeSerializer::customNodeSerialize(const DOMNode* const node, int) {
  if (static_cast<int>(node->getNodeType()) != DOMXPathNamespace::XPATH_NAMESPACE_NODE) return false;
  *fFormatter << XMLFormatter::NoEscapes << u'[';
  if (const XMLCh* prefix = node->getLocalName()) *fFormatter << prefix;
  *fFormatter << u'=' << u'"';
  // A namespace name may hold any character an attribute value may.
  if (const XMLCh* uri = node->getNamespaceURI()) *fFormatter << XMLFormatter::AttrEscapes << uri;
  *fFormatter << XMLFormatter::NoEscapes << u'"' << u']';
  return true;
}
