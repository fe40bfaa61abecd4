// Compact-store namespace nodes.
#include <vantor/fastxdm/FastXDMNamespaceNodeImpl.hpp>

#include "fastxdm/FastXDMAxis.hpp"
#include "fastxdm/FastXDMNames.hpp"
#include "fastxdm/FastXDMOrder.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/XMLUni.hpp>

// Presents one namespace binding of the compact store as a node: the prefix serves as its name and
// the URI as its value. The binding has no record of its own in the node array, so navigation goes
// through the parent element's record, and without a parent most axes are empty. Order and
// identity are left to the helpers shared in fastxdm. Properties that a namespace node lacks come
// back empty, while questions about its type raise an error.
XERCES_CPP_NAMESPACE_USE

const XMLCh FastXDMNamespaceNodeImpl::fastxdm_ns_string[] = u"fastxdm_ns";

namespace {

// Marked noreturn so that the type methods below can end with this call and need no return value.
[[noreturn]] void raiseNoType() {
  VANTOR_RAISE(ItemException, u"NodeImpl::getTypeUriAndName",
               u"Tried to get type informations on Node other than DOMElement, DOMAttribute or DOMText", nullptr);
}

}  // namespace

// An empty prefix is stored as null, so a single null test recognises the default namespace
// everywhere below.
FastXDMNamespaceNodeImpl::FastXDMNamespaceNodeImpl(const FastXDMNodeImpl::Ptr& parent, const XMLCh* prefix,
                                                   const XMLCh* uri, unsigned order)
  : parent_(parent), prefix_(prefix != nullptr && *prefix != 0 ? prefix : nullptr), uri_(uri), order_(order) {}

FastXDMNamespaceNodeImpl::~FastXDMNamespaceNodeImpl() = default;

const XMLCh* FastXDMNamespaceNodeImpl::dmNodeKind() const {
  return namespace_string;
}

// The prefix becomes the local part of a name in no namespace: a binding of p is named p. The
// default namespace gets a null name, which callers must test for.
RefCountPointer<const ATQNameOrDerived> FastXDMNamespaceNodeImpl::dmNodeName(const DynamicContext* context) const {
  if (prefix_ == nullptr) return RefCountPointer<const ATQNameOrDerived>();
  return fastxdm::storedName(XMLUni::fgZeroLenString, XMLUni::fgZeroLenString, prefix_, context);
}

const XMLCh* FastXDMNamespaceNodeImpl::dmStringValue(const DynamicContext*) const {
  return uri_;
}

// The value is an xs:string, not untyped as for many other nodes.
Sequence FastXDMNamespaceNodeImpl::dmTypedValue(const DynamicContext* context) const {
  return Sequence(Item::Ptr(context->getItemFactory()->createString(uri_, context)), context->getMemoryManager());
}

const XMLCh* FastXDMNamespaceNodeImpl::getTypeURI() const {
  raiseNoType();
}

const XMLCh* FastXDMNamespaceNodeImpl::getTypeName() const {
  raiseNoType();
}

bool FastXDMNamespaceNodeImpl::hasInstanceOfType(const XMLCh*, const XMLCh*, const DynamicContext*) const {
  raiseNoType();
}

RefCountPointer<const ATQNameOrDerived> FastXDMNamespaceNodeImpl::dmTypeName(const DynamicContext*) const {
  return RefCountPointer<const ATQNameOrDerived>();
}

RefCountPointer<const ATBooleanOrDerived> FastXDMNamespaceNodeImpl::dmNilled(const DynamicContext*) const {
  return RefCountPointer<const ATBooleanOrDerived>();
}

RefCountPointer<const ATBooleanOrDerived> FastXDMNamespaceNodeImpl::dmIsId(const DynamicContext*) const {
  return RefCountPointer<const ATBooleanOrDerived>();
}

RefCountPointer<const ATBooleanOrDerived> FastXDMNamespaceNodeImpl::dmIsIdRefs(const DynamicContext*) const {
  return RefCountPointer<const ATBooleanOrDerived>();
}

Sequence FastXDMNamespaceNodeImpl::dmBaseURI(const DynamicContext* context) const {
  return Sequence(context->getMemoryManager());
}

Sequence FastXDMNamespaceNodeImpl::dmDocumentURI(const DynamicContext* context) const {
  return Sequence(context->getMemoryManager());
}

Node::Ptr FastXDMNamespaceNodeImpl::dmParent(const DynamicContext*) const {
  return Node::Ptr(parent_);
}

// Without a parent the node is the root of its own tree.
Node::Ptr FastXDMNamespaceNodeImpl::root(const DynamicContext* context) const {
  return parent_.isNull() ? Node::Ptr(this) : parent_->root(context);
}

Result FastXDMNamespaceNodeImpl::dmAttributes(const DynamicContext*, const LocationInfo*) const {
  return Result();
}

Result FastXDMNamespaceNodeImpl::dmNamespaceNodes(const DynamicContext*, const LocationInfo*) const {
  return Result();
}

Result FastXDMNamespaceNodeImpl::dmChildren(const DynamicContext*, const LocationInfo*) const {
  return Result();
}

Result FastXDMNamespaceNodeImpl::getAxisResult(XQStepEnums::Axis axis, const NodeTest* nodeTest,
                                               const DynamicContext*, const LocationInfo* location) const {
  // Null for a node without a parent; each case that needs the record tests this before touching
  // parent_.
  const FastXDMDocument::Node* owner = parent_.isNull() ? nullptr : parent_->getNodeRecord();
  switch (axis) {
    case XQStepEnums::ANCESTOR:
      if (owner == nullptr) return Result();
      // The node's nearest ancestor is the owning element itself, so the walk has to include its
      // starting record.
      return Result(new FastXDMAncestorOrSelfAxis(location, parent_->getDocument(), owner, nodeTest));
    case XQStepEnums::ANCESTOR_OR_SELF:
      if (owner == nullptr) return fastxdm::filteredSelf(Node::Ptr(this), nodeTest, location);
      // The walk starts from this node and not from the owner's record, since the node is part of
      // its own result.
      return Result(new FastXDMNamespaceAncestorOrSelfAxis(location, FastXDMNamespaceNodeImpl::Ptr(this), nodeTest));
    case XQStepEnums::DESCENDANT_OR_SELF:
    case XQStepEnums::SELF:
      // There are no descendants, so both axes come down to the node itself, if it passes the
      // test.
      return fastxdm::filteredSelf(Node::Ptr(this), nodeTest, location);
    case XQStepEnums::FOLLOWING:
      if (owner == nullptr) return Result();
      return Result(new FastXDMFollowingAxis(location, parent_->getDocument(), owner, nodeTest, /*first=*/false));
    case XQStepEnums::PARENT:
      if (owner == nullptr) return Result();
      return fastxdm::filteredSelf(Node::Ptr(parent_), nodeTest, location);
    case XQStepEnums::PRECEDING:
      if (owner == nullptr) return Result();
      // The owner is an ancestor, and this axis leaves ancestors out, so what precedes the owner
      // is also what precedes this node.
      return Result(new FastXDMPrecedingAxis(location, parent_->getDocument(), owner, nodeTest));
    case XQStepEnums::ATTRIBUTE:
    case XQStepEnums::CHILD:
    case XQStepEnums::DESCENDANT:
    case XQStepEnums::FOLLOWING_SIBLING:
    case XQStepEnums::NAMESPACE:
    case XQStepEnums::PRECEDING_SIBLING:
      // A namespace node has no children, attributes or siblings in the data model, so these are
      // empty with or without a parent.
      return Result();
  }
  VANTOR_UNREACHABLE(u"FastXDMNamespaceNodeImpl::getAxisResult: unknown axis");
}

// The two flags make no difference here: one event carries the whole node.
void FastXDMNamespaceNodeImpl::generateEvents(EventHandler* events, const DynamicContext*, bool, bool) const {
  events->namespaceEvent(prefix_, uri_);
}

// For prefix p and URI urn:x this gives [p="urn:x"]. The text is pooled because the buffer is gone
// when the method returns.
const XMLCh* FastXDMNamespaceNodeImpl::asString(const DynamicContext* context) const {
  XMLBuffer text(127, context->getMemoryManager());
  text.append(u'[');
  text.append(prefix_);
  text.append(u"=\"");
  text.append(uri_);
  text.append(u"\"]");
  return context->getMemoryManager()->getPooledString(text.getRawBuffer());
}

void* FastXDMNamespaceNodeImpl::getInterface(const XMLCh* interfaceName) const {
  // Compares addresses, not characters, so a caller has to pass fastxdm_ns_string itself; an equal
  // string from elsewhere gets null.
  return interfaceName == fastxdm_ns_string ? const_cast<FastXDMNamespaceNodeImpl*>(this) : nullptr;
}

bool FastXDMNamespaceNodeImpl::equals(const Node::Ptr& other) const {
  return fastxdm::sameNode(this, other);
}

bool FastXDMNamespaceNodeImpl::lessThan(const Node::Ptr& other, const DynamicContext*) const {
  return fastxdm::lessThan(this, other);
}

// Gives the same order as lessThan, with no cheaper variant.
bool FastXDMNamespaceNodeImpl::uniqueLessThan(const Node::Ptr& other, const DynamicContext*) const {
  return fastxdm::lessThan(this, other);
}
