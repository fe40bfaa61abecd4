// The matching of validated events onto the DOM tree they were made from.
#include "RevalidationEventHandler.hpp"

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/xerces/XercesNodeImpl.hpp>
#include <vantor/xerces/XercesSequenceBuilder.hpp>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/util/XMLString.hpp>

#include <string>

// Keeps two cursors in the DOM tree: node_ is the open document or element, and child_ is the
// element due to start next, null when none is left. A start event steps down by making child_ the
// new node_, and an end event steps back up and moves child_ on. An element's type is written at
// its end event, which carries it, while an attribute is handled at once and so must arrive while
// its element is node_.
XERCES_CPP_NAMESPACE_USE

namespace {

// Returns the node itself if it is an element, else the nearest later sibling that is one, else
// null. Text, comments and processing instructions are stepped over here, so their events can be
// ignored.
DOMNode* elementFrom(DOMNode* node) {
  while (node != nullptr && node->getNodeType() != DOMNode::ELEMENT_NODE) node = node->getNextSibling();
  return node;
}

// Null and empty count as the same, so an absent namespace matches however either side spells it.
bool sameText(const XMLCh* a, const XMLCh* b) {
  return XMLString::equals(a == nullptr ? u"" : a, b == nullptr ? u"" : b);
}

bool hasAnnotation(const DOMNode* node, const XMLCh* typeURI, const XMLCh* typeName) {
  const XMLCh* uri = nullptr;
  const XMLCh* name = nullptr;
  XercesNodeImpl::typeUriAndName(node, uri, name);
  return sameText(uri, typeURI) && sameText(name, typeName);
}

}  // namespace

RevalidationEventHandler::RevalidationEventHandler(DOMNode* root) : child_(root) {}

RevalidationEventHandler::~RevalidationEventHandler() = default;

void RevalidationEventHandler::expect(const DOMNode* node, short type, const XMLCh* event) {
  // The null test catches an element start that comes after the last child element.
  if (node != nullptr && node->getNodeType() == type) return;
  const std::u16string reason =
      u"Revalidation events do not match the updated tree at " + std::u16string(event) + u" [err:VANTOR]";
  VANTOR_RAISE(ASTException, u"RevalidationEventHandler::expect", reason.c_str(), nullptr);
}

void RevalidationEventHandler::startDocumentEvent(const XMLCh*, const XMLCh*) {
  expect(child_, DOMNode::DOCUMENT_NODE, u"a document start");
  node_ = child_;
  child_ = elementFrom(node_->getFirstChild());
}

void RevalidationEventHandler::endDocumentEvent() {
  expect(node_, DOMNode::DOCUMENT_NODE, u"a document end");
  // The document becomes the expected node again, as before its start event.
  child_ = node_;
  node_ = nullptr;
}

void RevalidationEventHandler::startElementEvent(const XMLCh*, const XMLCh*, const XMLCh*) {
  expect(child_, DOMNode::ELEMENT_NODE, u"an element start");
  node_ = child_;
  child_ = elementFrom(node_->getFirstChild());
}

void RevalidationEventHandler::endElementEvent(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh* typeURI,
                                               const XMLCh* typeName) {
  expect(node_, DOMNode::ELEMENT_NODE, u"an element end");
  if (!hasAnnotation(node_, typeURI, typeName))
    XercesSequenceBuilder::setElementTypeInfo(static_cast<DOMElement*>(node_), typeURI, typeName);
  // The sibling is read before node_ moves up. With children b, text and c under a, ending b sets
  // child_ to c and node_ to a; ending c leaves child_ null.
  child_ = elementFrom(node_->getNextSibling());
  node_ = node_->getParentNode();
}

void RevalidationEventHandler::attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname,
                                              const XMLCh* value, const XMLCh* typeURI, const XMLCh* typeName) {
  expect(node_, DOMNode::ELEMENT_NODE, u"an attribute");
  DOMNamedNodeMap* attributes = node_->getAttributes();
  auto* attribute = static_cast<DOMAttr*>(attributes->getNamedItemNS(uri, localname));
  if (attribute == nullptr) {
    // An attribute the schema defaults.
    attribute = node_->getOwnerDocument()->createAttributeNS(uri, localname);
    // The attribute was created from its local name alone, so a prefix has to be added separately.
    if (prefix != nullptr && *prefix != 0) attribute->setPrefix(prefix);
    attributes->setNamedItemNS(attribute);
  }
  attribute->setNodeValue(value);
  if (!hasAnnotation(attribute, typeURI, typeName))
    XercesSequenceBuilder::setAttributeTypeInfo(attribute, typeURI, typeName);
}

void RevalidationEventHandler::piEvent(const XMLCh*, const XMLCh*) {}

void RevalidationEventHandler::textEvent(const XMLCh*) {}

void RevalidationEventHandler::textEvent(const XMLCh*, unsigned int) {}

void RevalidationEventHandler::commentEvent(const XMLCh*) {}

void RevalidationEventHandler::namespaceEvent(const XMLCh*, const XMLCh*) {}

void RevalidationEventHandler::atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType, const XMLCh*, const XMLCh*,
                                               const XMLCh*) {}

void RevalidationEventHandler::endEvent() {}
