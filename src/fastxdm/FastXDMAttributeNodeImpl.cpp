// Compact-store attribute nodes over attribute records.
#include <vantor/fastxdm/FastXDMAttributeNodeImpl.hpp>

#include "fastxdm/FastXDMAxis.hpp"
#include "fastxdm/FastXDMNames.hpp"
#include "fastxdm/FastXDMOrder.hpp"
#include "fastxdm/FastXDMTypedValue.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/XPath2Utils.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Answers data-model questions about one attribute by reading its record through the document that
// holds it. Names, types and ID flags are looked up in the document, while the string value is
// read from the record itself. An attribute may have an owner element or stand alone, and the
// parent, base URI and axis methods all turn on that. Nodes for the owner or the root are created
// on request, and most axes are handed to lazy iterators that start from the owner's record.
XERCES_CPP_NAMESPACE_USE

const XMLCh FastXDMAttributeNodeImpl::fastxdm_attr_string[] = u"fastxdm_attr";

// The record pointer is taken as given and later dereferenced without a null test, so it must
// point to an attribute of this same document.
FastXDMAttributeNodeImpl::FastXDMAttributeNodeImpl(const FastXDMDocument::Ptr& document,
                                                   const FastXDMDocument::Attribute* attr)
  : document_(document), attr_(attr) {}

FastXDMAttributeNodeImpl::~FastXDMAttributeNodeImpl() = default;

const XMLCh* FastXDMAttributeNodeImpl::dmNodeKind() const {
  return attribute_string;
}

RefCountPointer<const ATQNameOrDerived> FastXDMAttributeNodeImpl::dmNodeName(const DynamicContext* context) const {
  const FastXDMDocument::Name& name = document_->attributeName(attr_);
  return fastxdm::storedName(name.uri, name.prefix, name.localName, context);
}

const XMLCh* FastXDMAttributeNodeImpl::dmStringValue(const DynamicContext*) const {
  return attr_->value;
}

Sequence FastXDMAttributeNodeImpl::dmTypedValue(const DynamicContext* context) const {
  return fastxdm::attributeTypedValue(*this, context);
}

// Null means that the value is not untyped atomic, not that it is empty. An untyped attribute with
// no characters still returns its stored pointer.
const XMLCh* FastXDMAttributeNodeImpl::untypedValueText(const DynamicContext*) const {
  return document_->attributeIsUntypedAtomic(attr_) ? attr_->value : nullptr;
}

// Both results come from one type entry, so they belong together. They point at the document's own
// strings and are not copies.
void FastXDMAttributeNodeImpl::getTypeUriAndName(const XMLCh*& uri, const XMLCh*& name) const {
  const FastXDMDocument::TypeName& type = document_->attributeType(attr_);
  uri = type.uri;
  name = type.name;
}

const XMLCh* FastXDMAttributeNodeImpl::getTypeURI() const {
  return document_->attributeType(attr_).uri;
}

const XMLCh* FastXDMAttributeNodeImpl::getTypeName() const {
  return document_->attributeType(attr_).name;
}

// Derived types count as well as the type itself: an attribute whose type is a restriction of
// xs:ID matches a question about xs:ID.
bool FastXDMAttributeNodeImpl::hasInstanceOfType(const XMLCh* typeURI, const XMLCh* typeName,
                                                 const DynamicContext* context) const {
  const FastXDMDocument::TypeName& type = document_->attributeType(attr_);
  return context->isTypeOrDerivedFromType(type.uri, type.name, typeURI, typeName);
}

RefCountPointer<const ATQNameOrDerived> FastXDMAttributeNodeImpl::dmTypeName(const DynamicContext* context) const {
  const FastXDMDocument::TypeName& type = document_->attributeType(attr_);
  return fastxdm::storedName(type.uri, XMLUni::fgZeroLenString, type.name, context);
}

// The null pointer stands for the empty answer, since being nilled is a property of elements. It
// differs from a false value, so a caller has to test it before use.
RefCountPointer<const ATBooleanOrDerived> FastXDMAttributeNodeImpl::dmNilled(const DynamicContext*) const {
  return RefCountPointer<const ATBooleanOrDerived>();
}

RefCountPointer<const ATBooleanOrDerived> FastXDMAttributeNodeImpl::dmIsId(const DynamicContext* context) const {
  // xml:id is an ID whatever schema or DTD the document has, or lacks.
  const FastXDMDocument::Name& name = document_->attributeName(attr_);
  const bool xmlId = XMLString::equals(name.uri, XMLUni::fgXMLURIName) && XMLString::equals(name.localName, u"id");
  // The tests run from left to right and stop at the first success, so the type derivation lookup
  // is reached just when both the name and the stored flag have said no.
  const bool id = xmlId || document_->attributeIsId(attr_) ||
                  hasInstanceOfType(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, XMLUni::fgIDString, context);
  return context->getItemFactory()->createBoolean(id, context);
}

// IDREFS needs a test of its own: it is a list type whose items are IDREF, not a type derived from
// IDREF, so the IDREF test would miss it.
RefCountPointer<const ATBooleanOrDerived> FastXDMAttributeNodeImpl::dmIsIdRefs(const DynamicContext* context) const {
  const bool refs = document_->attributeIsIdRefs(attr_) ||
                    hasInstanceOfType(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, XMLUni::fgIDRefString, context) ||
                    hasInstanceOfType(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, XMLUni::fgIDRefsString, context);
  return context->getItemFactory()->createBoolean(refs, context);
}

// An attribute has no base URI of its own and takes that of its element. Without an owner the
// result is an empty sequence.
Sequence FastXDMAttributeNodeImpl::dmBaseURI(const DynamicContext* context) const {
  const Node::Ptr parent = dmParent(context);
  return parent.isNull() ? Sequence(context->getMemoryManager()) : parent->dmBaseURI(context);
}

Sequence FastXDMAttributeNodeImpl::dmDocumentURI(const DynamicContext* context) const {
  return Sequence(context->getMemoryManager());
}

// Each call with an owner makes a new node object over the same record, so two results are to be
// compared with equals and not by address.
Node::Ptr FastXDMAttributeNodeImpl::dmParent(const DynamicContext*) const {
  const FastXDMDocument::Node* owner = document_->owner(attr_);
  return owner == nullptr ? Node::Ptr() : Node::Ptr(new FastXDMNodeImpl(document_, owner));
}

// A document without node records holds no tree, so the attribute is its own root. Otherwise
// record 0 is the root, found without climbing from the owner.
Node::Ptr FastXDMAttributeNodeImpl::root(const DynamicContext*) const {
  if (document_->numNodes() == 0) return Node::Ptr(this);
  return Node::Ptr(new FastXDMNodeImpl(document_, document_->getNode(0)));
}

Result FastXDMAttributeNodeImpl::dmAttributes(const DynamicContext*, const LocationInfo*) const {
  return Result();
}

Result FastXDMAttributeNodeImpl::dmNamespaceNodes(const DynamicContext*, const LocationInfo*) const {
  return Result();
}

Result FastXDMAttributeNodeImpl::dmChildren(const DynamicContext*, const LocationInfo*) const {
  return Result();
}

// Without an owner, the axes that leave the attribute are empty, while self, descendant-or-self
// and ancestor-or-self can still yield the attribute.
Result FastXDMAttributeNodeImpl::getAxisResult(XQStepEnums::Axis axis, const NodeTest* nodeTest,
                                               const DynamicContext*, const LocationInfo* location) const {
  const FastXDMDocument::Node* owner = document_->owner(attr_);
  switch (axis) {
    case XQStepEnums::ANCESTOR:
      if (owner == nullptr) return Result();
      // The owner is itself the first ancestor of the attribute, so the walk must include its
      // starting record. The plain ancestor iterator would skip the element.
      return Result(new FastXDMAncestorOrSelfAxis(location, document_, owner, nodeTest));
    case XQStepEnums::ANCESTOR_OR_SELF:
      return Result(new FastXDMAttributeAncestorOrSelfAxis(location, FastXDMAttributeNodeImpl::Ptr(this), nodeTest));
    // An attribute has no descendants, which makes this axis the same as self.
    case XQStepEnums::DESCENDANT_OR_SELF:
    case XQStepEnums::SELF:
      return fastxdm::filteredSelf(Node::Ptr(this), nodeTest, location);
    case XQStepEnums::FOLLOWING:
      if (owner == nullptr) return Result();
      // The owner's content follows the attribute in document order. For x in <a x="1"><b/></a>
      // the walk must give b, which passing true would skip.
      return Result(new FastXDMFollowingAxis(location, document_, owner, nodeTest, /*first=*/false));
    case XQStepEnums::PARENT:
      if (owner == nullptr) return Result();
      // Self of the owner is the parent of the attribute, so no climb is needed.
      return Result(new FastXDMSelfAxis(location, document_, owner, nodeTest));
    case XQStepEnums::PRECEDING:
      if (owner == nullptr) return Result();
      return Result(new FastXDMPrecedingAxis(location, document_, owner, nodeTest));
    // Attributes are not children of their element, so they have no siblings in either direction,
    // just as they have no content of their own.
    case XQStepEnums::ATTRIBUTE:
    case XQStepEnums::CHILD:
    case XQStepEnums::DESCENDANT:
    case XQStepEnums::FOLLOWING_SIBLING:
    case XQStepEnums::NAMESPACE:
    case XQStepEnums::PRECEDING_SIBLING:
      return Result();
  }
  VANTOR_UNREACHABLE(u"FastXDMAttributeNodeImpl::getAxisResult: unknown axis");
}

void FastXDMAttributeNodeImpl::generateEvents(EventHandler* events, const DynamicContext*, bool,
                                              bool preserveType) const {
  document_->toEvents(attr_, events, preserveType);
}

// Builds the form {uri}local="value", for example {u}size="7" for an attribute size in namespace
// u.
const XMLCh* FastXDMAttributeNodeImpl::asString(const DynamicContext* context) const {
  const FastXDMDocument::Name& name = document_->attributeName(attr_);
  XMLBuffer text(127, context->getMemoryManager());
  text.append(u'{');
  text.append(name.uri);
  text.append(u'}');
  text.append(name.localName);
  text.append(u"=\"");
  text.append(attr_->value);
  text.append(u'"');
  // The buffer is destroyed on return, so the caller gets a string from the context's memory
  // manager instead of a pointer into the buffer.
  return context->getMemoryManager()->getPooledString(text.getRawBuffer());
}

// The comparison is by address, not by text. A caller has to pass fastxdm_attr_string itself, as
// another array with the same characters gets null.
void* FastXDMAttributeNodeImpl::getInterface(const XMLCh* interfaceName) const {
  return interfaceName == fastxdm_attr_string ? const_cast<FastXDMAttributeNodeImpl*>(this) : nullptr;
}

bool FastXDMAttributeNodeImpl::equals(const Node::Ptr& other) const {
  return fastxdm::sameNode(this, other);
}

bool FastXDMAttributeNodeImpl::lessThan(const Node::Ptr& other, const DynamicContext*) const {
  return fastxdm::lessThan(this, other);
}

bool FastXDMAttributeNodeImpl::uniqueLessThan(const Node::Ptr& other, const DynamicContext*) const {
  return fastxdm::lessThan(this, other);
}
