// Compact-store nodes over node records: accessors, base URI, string values,
// serialisation and the choice of iterator for each axis.
#include <vantor/fastxdm/FastXDMNodeImpl.hpp>

#include "fastxdm/FastXDMAxis.hpp"
#include "fastxdm/FastXDMNames.hpp"
#include "fastxdm/FastXDMOrder.hpp"
#include "fastxdm/FastXDMTypedValue.hpp"
#include "fastxdm/StoreSupport.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <vector>

// A node object here is a document handle plus a pointer to one record, and the accessors read
// their answers from the document instead of keeping state. String values and base URIs are worked
// out on each call by walking records: forward by level for text, upward through parents for
// xml:base. Type questions go through getTypeUriAndName, which raises for kinds that carry no
// type, so dmTypeName, dmIsId and dmIsIdRefs test the kind first. getAxisResult picks the iterator
// for a step, and the attribute, namespace and child accessors go through it. Typed values,
// identity and order are left to the fastxdm helpers.
XERCES_CPP_NAMESPACE_USE

typedef FastXDMDocument::Node Record;

// getInterface compares this array by address, not by text, so a caller must pass this very array;
// a copy with the same letters gets null.
const XMLCh FastXDMNodeImpl::fastxdm_string[] = u"fastxdm";

namespace {

const XMLCh untypedAtomicName[] = u"untypedAtomic";
const XMLCh baseName[] = u"base";

// Null and zero length count alike, so a missing URI and an empty one are both treated as none.
bool isEmpty(const XMLCh* s) {
  return s == nullptr || *s == 0;
}

// The value of the element's xml:base attribute, null when it has none.
const XMLCh* xmlBase(const FastXDMDocument& document, const Record* element) {
  const FastXDMDocument::Attribute* attr = document.firstAttribute(element);
  if (attr == nullptr) return nullptr;
  // The attributes of one element sit next to each other, so the scan ends at the first record
  // with another owner. It has no other bound, so the table must hold a readable record with a
  // different owner after the last attribute.
  for (const std::uint32_t owner = document.indexOf(element); attr->owner == owner; ++attr) {
    const FastXDMDocument::Name& name = document.attributeName(attr);
    // Matching goes by local name and namespace URI; the prefix plays no part.
    if (XMLString::equals(name.localName, baseName) && XMLString::equals(name.uri, XMLUni::fgXMLURIName))
      return attr->value;
  }
  return nullptr;
}

// Base URI of the element or document `record`: the document URI (or the
// static base URI) at the top, then each xml:base on the way down. Walked
// without recursion, so deep trees need no stack.
const XMLCh* baseURIOf(const FastXDMDocument& document, const Record* record, const DynamicContext* context) {
  // Filled on the way up, so the innermost xml:base comes first and the outermost last.
  std::vector<const XMLCh*> bases;
  const Record* top = record;
  for (const Record* r = record; r != nullptr; r = document.parent(r)) {
    top = r;
    // Only elements are searched for xml:base. Any other kind ends the climb and stays in `top`,
    // while in a tree without a document record `top` ends as the outermost element.
    if (r->kind() != FastXDMDocument::ELEMENT) break;
    const XMLCh* value = xmlBase(document, r);
    // An empty xml:base adds nothing and leaves the base of the outer levels in force.
    if (!isEmpty(value)) bases.push_back(value);
  }
  // The static base URI is the starting point unless the tree is topped by a document with a URI
  // of its own. The kind is tested before data.pair is read, because text and comment records are
  // read through data.value instead.
  const XMLCh* base = context->getBaseURI();
  if (top->kind() == FastXDMDocument::DOCUMENT && !isEmpty(top->data.pair->first)) base = top->data.pair->first;
  // Reverse order applies the outermost value first, since each one is relative to the result so
  // far. With "sub/" on the parent and "c.xml" on the child, `bases` holds c.xml, sub/; sub/ is
  // resolved against the document URI, then c.xml against that result.
  for (auto value = bases.rbegin(); value != bases.rend(); ++value)
    base = storesupport::resolveAgainst(base, *value, context->getMemoryManager());
  return base;
}

// The text of every text record below `record`, in order. One text node
// needs no copy.
const XMLCh* descendantText(const Record* record, const DynamicContext* context) {
  const std::uint32_t level = record->level();
  // `only` and `buffer` mark three states: both null means no text yet, `only` alone means one
  // piece, and `buffer` set means at least two.
  const XMLCh* only = nullptr;
  XMLBuffer* buffer = nullptr;
  // Declared outside the loop because `buffer` points to it until the result is taken.
  XMLBuffer joined(1023, context->getMemoryManager());
  // Descendants follow their ancestor directly and have a higher level, so the first record at the
  // same or a lower level ends the subtree. From a record at level 1 followed by levels 2, 3, 2,
  // 1, the loop visits three records and stops at the last. The marker test comes first and stops
  // the scan at the end of the table.
  for (const Record* r = record + 1; r->kind() != FastXDMDocument::MARKER && r->level() > level; ++r) {
    if (r->kind() != FastXDMDocument::TEXT || isEmpty(r->data.value)) continue;
    // For the texts "a", "b", "c", the first is only remembered; "b" starts the buffer with "a"
    // and is then appended, and "c" is appended to give "abc".
    if (only == nullptr && buffer == nullptr) {
      only = r->data.value;
      continue;
    }
    if (buffer == nullptr) {
      buffer = &joined;
      buffer->append(only);
    }
    buffer->append(r->data.value);
  }
  // `joined` dies with this call, so its text is copied into the context's string pool. The
  // single-text case returns the record's own pointer, which is good only as long as that stored
  // text is.
  if (buffer != nullptr) return context->getMemoryManager()->getPooledString(buffer->getRawBuffer());
  return only != nullptr ? only : XMLUni::fgZeroLenString;
}

// The cast is unchecked: `node` must be a FastXDMNodeImpl, and of element or text kind, or
// getTypeUriAndName raises. `typeName` is taken to be in the XML Schema namespace.
bool typeIsOrDerives(const Node& node, const XMLCh* typeName, const DynamicContext* context) {
  const XMLCh* uri;
  const XMLCh* name;
  static_cast<const FastXDMNodeImpl&>(node).getTypeUriAndName(uri, name);
  return context->isTypeOrDerivedFromType(uri, name, SchemaSymbols::fgURI_SCHEMAFORSCHEMA, typeName);
}

}  // namespace

// `node` must point into `document`. The counted handle kept beside the bare pointer is what holds
// the records alive for as long as the node object exists.
FastXDMNodeImpl::FastXDMNodeImpl(const FastXDMDocument::Ptr& document, const Record* node)
  : document_(document), node_(node) {}

FastXDMNodeImpl::~FastXDMNodeImpl() = default;

// A marker record is not a node, so it leaves the switch and raises, as does a kind value outside
// the enumeration.
const XMLCh* FastXDMNodeImpl::dmNodeKind() const {
  switch (node_->kind()) {
    case FastXDMDocument::DOCUMENT:
      return document_string;
    case FastXDMDocument::ELEMENT:
      return element_string;
    case FastXDMDocument::TEXT:
      return text_string;
    case FastXDMDocument::COMMENT:
      return comment_string;
    case FastXDMDocument::PROCESSING_INSTRUCTION:
      return processing_instruction_string;
    case FastXDMDocument::MARKER:
      break;
  }
  VANTOR_RAISE(ItemException, u"FastXDMNodeImpl::dmNodeKind", u"Unknown node type.", nullptr);
}

// Elements take their name from the document's name table; kinds that have no name give a null
// pointer, not an empty name.
RefCountPointer<const ATQNameOrDerived> FastXDMNodeImpl::dmNodeName(const DynamicContext* context) const {
  if (node_->kind() == FastXDMDocument::ELEMENT) {
    const FastXDMDocument::Name& name = document_->elementName(node_);
    return fastxdm::storedName(name.uri, name.prefix, name.localName, context);
  }
  // The first half of a processing instruction's pair is its target, which becomes a local name
  // with empty prefix and URI.
  if (node_->kind() == FastXDMDocument::PROCESSING_INSTRUCTION)
    return fastxdm::storedName(XMLUni::fgZeroLenString, XMLUni::fgZeroLenString,
                                                  node_->data.pair->first, context);
  return RefCountPointer<const ATQNameOrDerived>();
}

const XMLCh* FastXDMNodeImpl::dmStringValue(const DynamicContext* context) const {
  switch (node_->kind()) {
    case FastXDMDocument::TEXT:
    case FastXDMDocument::COMMENT:
      return node_->data.value;
    case FastXDMDocument::PROCESSING_INSTRUCTION:
      // The second half of the pair is the content; null there reads as an empty string, so
      // callers need no null test for it.
      return node_->data.pair->second != nullptr ? node_->data.pair->second : XMLUni::fgZeroLenString;
    case FastXDMDocument::DOCUMENT:
    case FastXDMDocument::ELEMENT:
      return descendantText(node_, context);
    case FastXDMDocument::MARKER:
      break;
  }
  return XMLUni::fgZeroLenString;
}

// Text and documents give untyped atomics, comments and processing instructions give strings, and
// elements depend on their type annotation. For an element the string value is built first and
// handed over, even if the element then turns out to be nilled.
Sequence FastXDMNodeImpl::dmTypedValue(const DynamicContext* context) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  ItemFactory* factory = context->getItemFactory();
  switch (node_->kind()) {
    case FastXDMDocument::TEXT:
      return Sequence(Item::Ptr(factory->createUntypedAtomic(node_->data.value, context)), mm);
    case FastXDMDocument::COMMENT:
    case FastXDMDocument::PROCESSING_INSTRUCTION:
      return Sequence(Item::Ptr(factory->createString(dmStringValue(context), context)), mm);
    case FastXDMDocument::DOCUMENT:
      return Sequence(Item::Ptr(factory->createUntypedAtomic(dmStringValue(context), context)), mm);
    case FastXDMDocument::ELEMENT:
      return fastxdm::elementTypedValue(*this, dmStringValue(context), context);
    case FastXDMDocument::MARKER:
      break;
  }
  return Sequence(mm);
}

// Sets both outputs together: the stored annotation for an element, the fixed xs:untypedAtomic for
// text. For other kinds it raises and leaves both outputs unset, so a caller that may hold such a
// node must check the kind beforehand.
void FastXDMNodeImpl::getTypeUriAndName(const XMLCh*& uri, const XMLCh*& name) const {
  if (node_->kind() == FastXDMDocument::ELEMENT) {
    const FastXDMDocument::TypeName& type = document_->elementType(node_);
    uri = type.uri;
    name = type.name;
    return;
  }
  if (node_->kind() == FastXDMDocument::TEXT) {
    uri = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
    name = untypedAtomicName;
    return;
  }
  VANTOR_RAISE(ItemException, u"FastXDMNodeImpl::getTypeUriAndName",
               u"Tried to get type information on Node other than element, attribute or text", nullptr);
}

const XMLCh* FastXDMNodeImpl::getTypeURI() const {
  const XMLCh* uri;
  const XMLCh* name;
  getTypeUriAndName(uri, name);
  return uri;
}

const XMLCh* FastXDMNodeImpl::getTypeName() const {
  const XMLCh* uri;
  const XMLCh* name;
  getTypeUriAndName(uri, name);
  return name;
}

// True for the same type as well as for one derived from it. On a document, comment or processing
// instruction it raises through getTypeUriAndName instead of returning false.
bool FastXDMNodeImpl::hasInstanceOfType(const XMLCh* typeURI, const XMLCh* typeName,
                                        const DynamicContext* context) const {
  const XMLCh* uri;
  const XMLCh* name;
  getTypeUriAndName(uri, name);
  return context->isTypeOrDerivedFromType(uri, name, typeURI, typeName);
}

RefCountPointer<const ATQNameOrDerived> FastXDMNodeImpl::dmTypeName(const DynamicContext* context) const {
  const FastXDMDocument::NodeKind kind = node_->kind();
  // Without this test the kinds that have no type would raise below; here they must yield a null
  // pointer.
  if (kind != FastXDMDocument::ELEMENT && kind != FastXDMDocument::TEXT) return RefCountPointer<const ATQNameOrDerived>();
  const XMLCh* uri;
  const XMLCh* name;
  getTypeUriAndName(uri, name);
  return fastxdm::storedName(uri, XMLUni::fgZeroLenString, name, context);
}

RefCountPointer<const ATBooleanOrDerived> FastXDMNodeImpl::dmNilled(const DynamicContext* context) const {
  // Null, as opposed to false, says that being nilled has no meaning for this kind of node.
  if (node_->kind() != FastXDMDocument::ELEMENT) return RefCountPointer<const ATBooleanOrDerived>();
  return context->getItemFactory()->createBoolean(fastxdm::isNilled(*document_, node_), context);
}

RefCountPointer<const ATBooleanOrDerived> FastXDMNodeImpl::dmIsId(const DynamicContext* context) const {
  // The kind test has to stay on the left: it short-circuits the type lookup, which would raise
  // for documents, comments and processing instructions.
  const bool id = node_->kind() == FastXDMDocument::ELEMENT && typeIsOrDerives(*this, XMLUni::fgIDString, context);
  return context->getItemFactory()->createBoolean(id, context);
}

RefCountPointer<const ATBooleanOrDerived> FastXDMNodeImpl::dmIsIdRefs(const DynamicContext* context) const {
  // xs:IDREFS is a list type and does not derive from xs:IDREF, so each needs its own test.
  const bool refs = node_->kind() == FastXDMDocument::ELEMENT &&
                    (typeIsOrDerives(*this, XMLUni::fgIDRefString, context) ||
                     typeIsOrDerives(*this, XMLUni::fgIDRefsString, context));
  return context->getItemFactory()->createBoolean(refs, context);
}

Sequence FastXDMNodeImpl::dmBaseURI(const DynamicContext* context) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  const Record* record = node_;
  switch (node_->kind()) {
    case FastXDMDocument::DOCUMENT:
    case FastXDMDocument::ELEMENT:
      break;
    case FastXDMDocument::TEXT:
    case FastXDMDocument::COMMENT:
    case FastXDMDocument::PROCESSING_INSTRUCTION:
      // These kinds carry no xml:base, so they take the base URI of their parent. Without a parent
      // the result is empty, and the static base URI is not used as a fallback.
      record = document_->parent(node_);
      if (record == nullptr) return Sequence(mm);
      break;
    case FastXDMDocument::MARKER:
      VANTOR_RAISE(ItemException, u"FastXDMNodeImpl::dmNodeKind", u"Unknown node type.", nullptr);
  }
  const XMLCh* base = baseURIOf(*document_, record, context);
  // The base may still be empty when neither the document nor the static context supplied one;
  // that gives an empty sequence, not an empty URI.
  if (isEmpty(base)) return Sequence(mm);
  return Sequence(Item::Ptr(context->getItemFactory()->createAnyURI(base, context)), mm);
}

Sequence FastXDMNodeImpl::dmDocumentURI(const DynamicContext* context) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  // The left test guards the right one: the first half of the pair is a document URI only in a
  // document record, while in a processing instruction it is the target.
  if (node_->kind() != FastXDMDocument::DOCUMENT || isEmpty(node_->data.pair->first)) return Sequence(mm);
  return Sequence(Item::Ptr(context->getItemFactory()->createAnyURI(node_->data.pair->first, context)), mm);
}

// Makes a new node object on each call, so two results for the same parent differ as pointers and
// must be compared with equals.
Node::Ptr FastXDMNodeImpl::dmParent(const DynamicContext*) const {
  const Record* parent = document_->parent(node_);
  return parent == nullptr ? Node::Ptr() : Node::Ptr(new FastXDMNodeImpl(document_, parent));
}

Node::Ptr FastXDMNodeImpl::root(const DynamicContext*) const {
  // Record 0 is the top of the tree whatever its kind, so a parentless element or text node is its
  // own root.
  return Node::Ptr(new FastXDMNodeImpl(document_, document_->getNode(0)));
}

Result FastXDMNodeImpl::dmAttributes(const DynamicContext* context, const LocationInfo* location) const {
  return getAxisResult(XQStepEnums::ATTRIBUTE, nullptr, context, location);
}

Result FastXDMNodeImpl::dmNamespaceNodes(const DynamicContext* context, const LocationInfo* location) const {
  return getAxisResult(XQStepEnums::NAMESPACE, nullptr, context, location);
}

Result FastXDMNodeImpl::dmChildren(const DynamicContext* context, const LocationInfo* location) const {
  return getAxisResult(XQStepEnums::CHILD, nullptr, context, location);
}

// The attribute, child, descendant and namespace axes return an empty result at once when this
// kind of node cannot have any. The self and descendant-or-self axes have no such shortcut, since
// the node itself may match even when it has nothing below it.
Result FastXDMNodeImpl::getAxisResult(XQStepEnums::Axis axis, const NodeTest* nodeTest, const DynamicContext*,
                                      const LocationInfo* location) const {
  const FastXDMDocument::NodeKind kind = node_->kind();
  const bool container = kind == FastXDMDocument::ELEMENT || kind == FastXDMDocument::DOCUMENT;
  switch (axis) {
    case XQStepEnums::ANCESTOR:
      return Result(new FastXDMAncestorAxis(location, document_, node_, nodeTest));
    case XQStepEnums::ANCESTOR_OR_SELF:
      return Result(new FastXDMAncestorOrSelfAxis(location, document_, node_, nodeTest));
    case XQStepEnums::ATTRIBUTE:
      if (!node_->hasAttributes()) return Result();
      return Result(new FastXDMAttributeAxis(location, document_, node_, nodeTest));
    case XQStepEnums::CHILD:
      if (!container) return Result();
      return Result(new FastXDMChildAxis(location, document_, node_, nodeTest));
    case XQStepEnums::DESCENDANT:
      if (!container) return Result();
      return Result(new FastXDMDescendantAxis(location, document_, node_, nodeTest));
    case XQStepEnums::DESCENDANT_OR_SELF:
      return Result(new FastXDMDescendantOrSelfAxis(location, document_, node_, nodeTest));
    case XQStepEnums::FOLLOWING:
      return Result(new FastXDMFollowingAxis(location, document_, node_, nodeTest));
    case XQStepEnums::FOLLOWING_SIBLING:
      return Result(new FastXDMFollowingSiblingAxis(location, document_, node_, nodeTest));
    case XQStepEnums::NAMESPACE:
      if (kind != FastXDMDocument::ELEMENT) return Result();
      // This iterator takes the node object, not its record, because a namespace node refers to
      // its parent as a node. Wrapping `this` in a counted pointer takes a share in its lifetime,
      // so the node must have been created with new.
      return Result(new FastXDMNamespaceAxis(location, FastXDMNodeImpl::Ptr(this), nodeTest));
    case XQStepEnums::PARENT:
      return Result(new FastXDMParentAxis(location, document_, node_, nodeTest));
    case XQStepEnums::PRECEDING:
      return Result(new FastXDMPrecedingAxis(location, document_, node_, nodeTest));
    case XQStepEnums::PRECEDING_SIBLING:
      return Result(new FastXDMPrecedingSiblingAxis(location, document_, node_, nodeTest));
    case XQStepEnums::SELF:
      return Result(new FastXDMSelfAxis(location, document_, node_, nodeTest));
  }
  // Reached only by a value outside the axes listed above, as each case returns.
  VANTOR_UNREACHABLE(u"FastXDMNodeImpl::getAxisResult: unknown axis");
}

void FastXDMNodeImpl::generateEvents(EventHandler* events, const DynamicContext*, bool preserveNS,
                                     bool preserveType) const {
  document_->toEvents(node_, events, preserveNS, preserveType);
}

const XMLCh* FastXDMNodeImpl::asString(const DynamicContext* context) const {
  // The lambda replays this record's subtree into the handler that serialise supplies. Namespaces
  // and types are both preserved here, whereas generateEvents leaves that choice to its caller.
  return storesupport::serialise([this](EventHandler* events) { document_->toEvents(node_, events, true, true); },
                                 context);
}

// Lets code holding a plain Node find out whether it is of this class; orderKey relies on null for
// other nodes. The pointer is a FastXDMNodeImpl before it becomes void, so callers must cast it
// back to exactly that type.
void* FastXDMNodeImpl::getInterface(const XMLCh* interfaceName) const {
  return interfaceName == fastxdm_string ? const_cast<FastXDMNodeImpl*>(this) : nullptr;
}

// Compares keys, not addresses, so two node objects over the same record are equal.
bool FastXDMNodeImpl::equals(const Node::Ptr& other) const {
  return fastxdm::sameNode(this, other);
}

bool FastXDMNodeImpl::lessThan(const Node::Ptr& other, const DynamicContext*) const {
  return fastxdm::lessThan(this, other);
}

// Uses the same comparison as lessThan, so the two agree for every pair.
bool FastXDMNodeImpl::uniqueLessThan(const Node::Ptr& other, const DynamicContext*) const {
  return fastxdm::lessThan(this, other);
}
