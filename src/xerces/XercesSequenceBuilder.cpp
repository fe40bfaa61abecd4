// Event streams into DOM trees: one document, and one holder, per top-level
// node.
#include <vantor/xerces/XercesSequenceBuilder.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/dom-api/VantorImplementation.hpp>
#include <vantor/dom-api/impl/XPathDocumentImpl.hpp>
#include <vantor/dom-api/impl/XPathNamespaceImpl.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/ATUntypedAtomic.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/xerces/XercesNodeImpl.hpp>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMComment.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMPSVITypeInfo.hpp>
#include <xercesc/dom/DOMProcessingInstruction.hpp>
#include <xercesc/dom/DOMText.hpp>
#include <xercesc/dom/impl/DOMAttrImpl.hpp>
#include <xercesc/dom/impl/DOMCasts.hpp>
#include <xercesc/dom/impl/DOMElementNSImpl.hpp>
#include <xercesc/dom/impl/DOMParentNode.hpp>
#include <xercesc/dom/impl/DOMTypeInfoImpl.hpp>
#include <xercesc/framework/psvi/PSVIItem.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Turns a stream of events into a sequence of nodes and atomic values. The first event of a
// top-level node creates a document and its holder; parent_ is then the open element or document,
// and current_ the node handled last. Once a node is finished with no parent open,
// completeTopLevel wraps it together with its holder, appends it to seq_ and clears this state for
// the next one. Start and end events must balance, because the end events step up from parent_
// without testing it.
XERCES_CPP_NAMESPACE_USE

namespace {

bool isEmpty(const XMLCh* s) {
  return s == nullptr || *s == 0;
}

// Both halves must match; the name goes first because a pointer match settles it cheaply.
bool isSchemaType(const XMLCh* uri, const XMLCh* name, const XMLCh* expected) {
  return (name == expected || XMLString::equals(name, expected)) &&
         XMLString::equals(uri, SchemaSymbols::fgURI_SCHEMAFORSCHEMA);
}

DOMDocumentImpl* documentOf(const DOMNode* node) {
  return static_cast<DOMDocumentImpl*>(node->getOwnerDocument());
}

// Type information with its names pooled in `document`, so it outlives the
// strings of the event that carried it.
DOMTypeInfoImpl* typeInfo(DOMDocumentImpl* document, const XMLCh* typeURI, const XMLCh* typeName, bool valid) {
  // The cast selects the operator new that takes memory from the document, so the object is
  // released with the document and needs no delete. typeURI may be null, but typeName must not be;
  // both callers return early when it is.
  DOMTypeInfoImpl* info = new (static_cast<DOMDocument*>(document)) DOMTypeInfoImpl(
      typeURI != nullptr ? document->getPooledString(typeURI) : nullptr, document->getPooledString(typeName));
  if (valid) info->setNumericProperty(DOMPSVITypeInfo::PSVI_Validity, PSVIItem::VALIDITY_VALID);
  return info;
}

// Accepts both spellings of a true xs:boolean, after trimming white space: " 1 " collapses to "1"
// and counts.
bool hasTrueXsiNil(const DOMElement* element) {
  const XMLCh* value = element->getAttributeNS(SchemaSymbols::fgURI_XSI, SchemaSymbols::fgATT_NILL);
  if (isEmpty(value)) return false;
  XMLBuffer collapsed(15, XMLPlatformUtils::fgMemoryManager);
  // collapseWS edits in place, so it works on a copy and leaves the attribute's value alone.
  collapsed.set(value);
  XMLString::collapseWS(collapsed.getRawBuffer());
  return XMLString::equals(collapsed.getRawBuffer(), u"true") || XMLString::equals(collapsed.getRawBuffer(), u"1");
}

}  // namespace

XercesSequenceBuilder::XercesSequenceBuilder(const DynamicContext* context)
  : context_(context), seq_(context->getMemoryManager()), buffer_(1023, XMLPlatformUtils::fgMemoryManager) {}

// A document still under construction goes with its holder.
XercesSequenceBuilder::~XercesSequenceBuilder() = default;

void XercesSequenceBuilder::ensureDocument() {
  if (document_ != nullptr) return;
  MemoryManager* mm = XMLPlatformUtils::fgMemoryManager;
  XPathDocumentImpl* document = new (mm) XPathDocumentImpl(VantorImplementation::getDOMImplementationImpl(), mm);
  // The holder takes the document at once, before anything is built in it, so the destructor has
  // nothing to release by hand.
  holder_ = XercesDocumentHolder::Ptr(new XercesDocumentHolder(document));
  document_ = document;
  // The names come checked from the parser or the constructors; checking
  // them again would double the cost of a load.
  document_->setErrorChecking(false);
}

// Attributes and namespaces need an open element; with only a document open, or nothing, this
// raises an internal error that names the event.
DOMElement* XercesSequenceBuilder::openElement(const XMLCh* what) const {
  if (parent_ == nullptr || parent_->getNodeType() != DOMNode::ELEMENT_NODE) {
    XMLBuffer message(127, XMLPlatformUtils::fgMemoryManager);
    message.set(u"XercesSequenceBuilder: ");
    message.append(what);
    message.append(u" outside an element");
    vantorRaiseInternal(message.getRawBuffer(), __FILE__, __LINE__);
  }
  return static_cast<DOMElement*>(parent_);
}

// With a prefix the result points into buffer_ and lasts only until the buffer is next set, so it
// must be used right away. Without one it is localname itself.
const XMLCh* XercesSequenceBuilder::qualifiedName(const XMLCh* prefix, const XMLCh* localname) {
  if (isEmpty(prefix)) return localname;
  buffer_.set(prefix);
  buffer_.append(u':');
  buffer_.append(localname);
  return buffer_.getRawBuffer();
}

// For finished nodes only: with no parent open, the node becomes a whole item at once.
void XercesSequenceBuilder::place(DOMNode* node) {
  current_ = node;
  if (parent_ == nullptr) {
    completeTopLevel();
  } else if (parent_->getNodeType() == DOMNode::DOCUMENT_NODE) {
    // A document goes through its own appendChild, which also keeps track of the document element.
    parent_->appendChild(node);
  } else {
    // What the parser does: the new node is ours and in no other tree.
    castToParentImpl(parent_)->appendChildFast(node);
  }
}

// Expects the finished node in current_. The holder is handed to the item before it is dropped
// here, so the document lives on with the item, and the cleared document_ makes the next event
// start a new one. Error checking is turned back on for later users of the tree.
void XercesSequenceBuilder::completeTopLevel() {
  document_->setErrorChecking(true);
  seq_.addItem(Item::Ptr(new XercesNodeImpl(current_, holder_)));
  holder_ = XercesDocumentHolder::Ptr();
  document_ = nullptr;
  parent_ = nullptr;
  current_ = nullptr;
}

void XercesSequenceBuilder::startDocumentEvent(const XMLCh* documentURI, const XMLCh* encoding) {
  ensureDocument();
  document_->setDocumentURI(documentURI);
  document_->setInputEncoding(encoding);
  parent_ = current_ = document_;
}

void XercesSequenceBuilder::endDocumentEvent() {
  current_ = parent_;
  // A document has no parent, so parent_ becomes null, as completeTopLevel leaves it.
  parent_ = parent_->getParentNode();
  completeTopLevel();
}

void XercesSequenceBuilder::startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) {
  ensureDocument();
  DOMElement* element = document_->createElementNS(uri, qualifiedName(prefix, localname));
  // A top-level element is not placed: place would complete it while its content is still to come.
  // endElementEvent completes it instead.
  if (parent_ != nullptr) place(element);
  parent_ = current_ = element;
}

// The names are ignored, since the element to close is parent_. Its type is set only now because
// setElementTypeInfo looks for xsi:nil, and the attributes arrive after the start event.
void XercesSequenceBuilder::endElementEvent(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh* typeURI,
                                            const XMLCh* typeName) {
  current_ = parent_;
  parent_ = parent_->getParentNode();
  if (typeName != nullptr) {
    setElementTypeInfo(static_cast<DOMElement*>(current_), typeURI, typeName);
  }
  if (parent_ == nullptr) completeTopLevel();
}

void XercesSequenceBuilder::attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname,
                                           const XMLCh* value, const XMLCh* typeURI, const XMLCh* typeName) {
  ensureDocument();
  DOMAttr* attr = document_->createAttributeNS(uri, qualifiedName(prefix, localname));
  attr->setValue(value);
  if (typeName != nullptr) setAttributeTypeInfo(attr, typeURI, typeName);
  // A lone attribute is an item in its own right. It does not go through place, which appends
  // children.
  if (parent_ == nullptr) {
    current_ = attr;
    completeTopLevel();
    return;
  }
  // An attribute with the same namespace and local name is replaced, so the last one sent wins.
  openElement(u"an attribute")->getAttributes()->setNamedItemNS(attr);
  current_ = attr;
}

void XercesSequenceBuilder::namespaceEvent(const XMLCh* prefix, const XMLCh* uri) {
  if (parent_ == nullptr) {
    ensureDocument();
    current_ = XPathNamespaceImpl::create(prefix, uri, nullptr, document_);
    completeTopLevel();
    return;
  }
  DOMElement* element = openElement(u"a namespace");
  // Inside an element a binding is stored as a declaration attribute: prefix p gives xmlns:p, and
  // an empty prefix gives plain xmlns.
  DOMAttr* attr = document_->createAttributeNS(XMLUni::fgXMLNSURIName,
                                               qualifiedName(isEmpty(prefix) ? nullptr : XMLUni::fgXMLNSString,
                                                             isEmpty(prefix) ? XMLUni::fgXMLNSString : prefix));
  // A null URI undeclares the prefix and is stored as an empty value.
  attr->setValue(uri != nullptr ? uri : XMLUni::fgZeroLenString);
  element->getAttributes()->setNamedItemNS(attr);
  current_ = attr;
}

void XercesSequenceBuilder::textEvent(const XMLCh* value) {
  ensureDocument();
  // Text that directly follows text under the same parent is joined to it: "ab" then "cd" makes
  // one node "abcd". At top level current_ is null after each item, so text events there stay
  // separate items.
  if (current_ != nullptr && current_->getNodeType() == DOMNode::TEXT_NODE && current_->getParentNode() == parent_) {
    if (!isEmpty(value)) static_cast<DOMText*>(current_)->appendData(value);
    return;
  }
  // Empty text inside a node leaves no trace, but at top level it is an item and must be kept.
  if (parent_ != nullptr && isEmpty(value)) return;
  place(document_->createTextNode(value != nullptr ? value : XMLUni::fgZeroLenString));
}

void XercesSequenceBuilder::textEvent(const XMLCh* chars, unsigned int length) {
  if (length == 0) {
    if (parent_ == nullptr) textEvent(chars != nullptr ? chars : XMLUni::fgZeroLenString);
    return;
  }
  // The characters need not end in a null, so they are copied into the buffer, which supplies one.
  buffer_.set(chars, length);
  textEvent(buffer_.getRawBuffer());
}

void XercesSequenceBuilder::commentEvent(const XMLCh* value) {
  ensureDocument();
  place(document_->createComment(value != nullptr ? value : XMLUni::fgZeroLenString));
}

void XercesSequenceBuilder::piEvent(const XMLCh* target, const XMLCh* value) {
  ensureDocument();
  place(document_->createProcessingInstruction(target, value != nullptr ? value : XMLUni::fgZeroLenString));
}

// Atomic values go straight into the sequence and need no document, but they cannot stand inside
// an open node.
void XercesSequenceBuilder::atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh* value,
                                            const XMLCh* typeURI, const XMLCh* typeName) {
  if (parent_ != nullptr)
    vantorRaiseInternal(u"XercesSequenceBuilder: an atomic value inside a node", __FILE__, __LINE__);
  seq_.addItem(
      Item::Ptr(context_->getItemFactory()->createDerivedFromAtomicType(type, typeURI, typeName, value, context_)));
}

// Nothing to flush: items are appended as they are completed.
void XercesSequenceBuilder::endEvent() {}

Sequence XercesSequenceBuilder::getSequence() const {
  return seq_;
}

void XercesSequenceBuilder::setElementTypeInfo(DOMElement* element, const XMLCh* typeURI, const XMLCh* typeName) {
  DOMElementNSImpl* impl = dynamic_cast<DOMElementNSImpl*>(element);
  // An element made without namespaces has no room for a type: it is untyped.
  if (impl == nullptr) return;
  if (typeName == nullptr || isSchemaType(typeURI, typeName, DocumentCache::g_szUntyped)) {
    // Without type information an element reads back as xs:untyped.
    impl->setSchemaTypeInfo(nullptr);
    return;
  }
  DOMTypeInfoImpl* info = typeInfo(documentOf(element), typeURI, typeName, /*valid=*/true);
  // Nil is recorded only for an element with a type other than xs:anyType, and only if its xsi:nil
  // is true.
  if (!isSchemaType(typeURI, typeName, SchemaSymbols::fgATTVAL_ANYTYPE) && hasTrueXsiNil(element))
    info->setNumericProperty(DOMPSVITypeInfo::PSVI_Nil, 1);
  impl->setSchemaTypeInfo(info);
}

void XercesSequenceBuilder::setAttributeTypeInfo(DOMAttr* attribute, const XMLCh* typeURI, const XMLCh* typeName) {
  DOMAttrImpl* impl = dynamic_cast<DOMAttrImpl*>(attribute);
  if (impl == nullptr) return;
  if (typeName == nullptr || isSchemaType(typeURI, typeName, ATUntypedAtomic::fgDT_UNTYPEDATOMIC)) {
    impl->setSchemaTypeInfo(nullptr);
    return;
  }
  // Types from this namespace are stored without the validity mark that the others get.
  const bool dtdType = XMLString::equals(typeURI, XMLUni::fgInfosetURIName);
  impl->setSchemaTypeInfo(typeInfo(documentOf(attribute), typeURI, typeName, /*valid=*/!dtdType));
}
