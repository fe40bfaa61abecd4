// Small item classes for tests.
#include "support/TestItems.hpp"

#include "support/TestSupport.hpp"

#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/Sequence.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/XMLString.hpp>

// Lets this file write XMLString and XMLBuffer unqualified, while the header spells out the
// namespace macro.
XERCES_CPP_NAMESPACE_USE

namespace vt {

// A u16string cannot be built from a null pointer or remember one, so null is replaced by an empty
// text. For the URI, hasURI_ keeps the difference; a null type name simply becomes empty.
TestAtomic::TestAtomic(const std::u16string& text, AtomicObjectType index, const XMLCh* typeURI, const XMLCh* typeName)
  : text_(text),
    index_(index),
    hasURI_(typeURI != nullptr),
    typeURI_(typeURI != nullptr ? typeURI : u""),
    typeName_(typeName != nullptr ? typeName : u"") {}

// The pointer leads into the item itself, so it is valid only while the item lives.
const XMLCh* TestAtomic::asString(const DynamicContext*) const {
  return text_.c_str();
}

const XMLCh* TestAtomic::getTypeURI() const {
  return hasURI_ ? typeURI_.c_str() : nullptr;
}

const XMLCh* TestAtomic::getTypeName() const {
  return typeName_.c_str();
}

// Answers the given type name and does not look at the index. An item made with another index but
// the default name still reports "string", so a test has to pass both consistently.
const XMLCh* TestAtomic::getPrimitiveTypeName() const {
  return typeName_.c_str();
}

// Type and index play no part: "1" equals "1" of any other type, while "1" and "1.0" differ even
// if both are meant as numbers.
bool TestAtomic::equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const {
  return XMLString::equals(asString(context), target->asString(context));
}

AnyAtomicType::AtomicObjectType TestAtomic::getPrimitiveTypeIndex() const {
  return index_;
}

TestQName::TestQName(const XMLCh* uri, const std::u16string& name)
  : hasURI_(uri != nullptr), uri_(uri != nullptr ? uri : u""), name_(name) {}

const XMLCh* TestQName::getURI() const {
  return hasURI_ ? uri_.c_str() : nullptr;
}

// The local name decides first, so "a" sorts before "b" whatever their URIs are, and URIs matter
// only between equal names. Xerces compares a null string like an empty one, so a null URI equals
// an empty URI here.
int TestQName::compare(const ATQNameOrDerived::Ptr& other, const DynamicContext*) const {
  const int names = XMLString::compareString(getName(), other->getName());
  return names != 0 ? names : XMLString::compareString(getURI(), other->getURI());
}

const XMLCh* TestQName::getTypeURI() const {
  return u"http://www.w3.org/2001/XMLSchema";
}

// The index is tested first because the cast is valid only for a QName object. Any target that
// reports AOT_QNAME must therefore derive from ATQNameOrDerived.
bool TestQName::equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const {
  return target->getPrimitiveTypeIndex() == AOT_QNAME &&
         compare(ATQNameOrDerived::Ptr(static_cast<const ATQNameOrDerived*>(target.get())), context) == 0;
}

// The local name is copied, but kind and the URI and type name pointers are kept as given, so
// those strings must outlive the node. Literals and the Node constants do.
TestNode::TestNode(const XMLCh* kind, int order, const XMLCh* nameURI, const std::u16string& name, const XMLCh* typeURI,
                   const XMLCh* typeName)
  : kind_(kind), order_(order), nameURI_(nameURI), name_(name), typeURI_(typeURI), typeName_(typeName) {
  // Only the last digit of the position is used: order 3 gives "node3", and order 12 gives
  // "node2", the same text as order 2.
  text_ = u"node" + std::u16string(1, char16_t(u'0' + order % 10));
}

// Identity lives in the order number, so copying it is enough for equals to hold. The result is a
// plain TestNode; a TypedValueNode passed here loses its typed value.
Node::Ptr TestNode::sameNode(const TestNode& node) {
  return Node::Ptr(new TestNode(node.kind_, node.order_, node.nameURI_, node.name_, node.typeURI_, node.typeName_));
}

const XMLCh* TestNode::asString(const DynamicContext*) const {
  return text_.c_str();
}

const XMLCh* TestNode::dmStringValue(const DynamicContext*) const {
  return text_.c_str();
}

RefCountPointer<const ATQNameOrDerived> TestNode::dmNodeName(const DynamicContext*) const {
  // This compares addresses, not text, so kind has to be the Node constant itself. An equal string
  // stored elsewhere would give a node without a name.
  if (kind_ != element_string && kind_ != attribute_string) return RefCountPointer<const ATQNameOrDerived>();
  return RefCountPointer<const ATQNameOrDerived>(new TestQName(nameURI_, name_));
}

// The cast is unchecked, so each node compared with this one must be a TestNode.
bool TestNode::lessThan(const Node::Ptr& other, const DynamicContext*) const {
  return order_ < static_cast<const TestNode*>(other.get())->order_;
}

// Two nodes built separately with the same order count as one node, so distinct nodes need
// distinct numbers.
bool TestNode::equals(const Node::Ptr& other) const {
  return order_ == static_cast<const TestNode*>(other.get())->order_;
}

bool TestNode::uniqueLessThan(const Node::Ptr& other, const DynamicContext* context) const {
  return lessThan(other, context);
}

// This call must leave by exception: the methods below that return a value have no return
// statement after it.
void TestNode::generateEvents(EventHandler*, const DynamicContext*, bool, bool) const {
  raiseUnsupported(u"TestNode", u"generateEvents");
}
void* TestNode::getInterface(const XMLCh*) const {
  return nullptr;
}
bool TestNode::hasInstanceOfType(const XMLCh*, const XMLCh*, const DynamicContext*) const {
  raiseUnsupported(u"TestNode", u"hasInstanceOfType");
}
Sequence TestNode::dmBaseURI(const DynamicContext*) const {
  raiseUnsupported(u"TestNode", u"dmBaseURI");
}
Sequence TestNode::dmTypedValue(const DynamicContext*) const {
  raiseUnsupported(u"TestNode", u"dmTypedValue");
}
Sequence TestNode::dmDocumentURI(const DynamicContext*) const {
  raiseUnsupported(u"TestNode", u"dmDocumentURI");
}
RefCountPointer<const ATQNameOrDerived> TestNode::dmTypeName(const DynamicContext*) const {
  raiseUnsupported(u"TestNode", u"dmTypeName");
}
RefCountPointer<const ATBooleanOrDerived> TestNode::dmNilled(const DynamicContext*) const {
  raiseUnsupported(u"TestNode", u"dmNilled");
}
Node::Ptr TestNode::root(const DynamicContext*) const {
  raiseUnsupported(u"TestNode", u"root");
}
Node::Ptr TestNode::dmParent(const DynamicContext*) const {
  raiseUnsupported(u"TestNode", u"dmParent");
}
Result TestNode::dmAttributes(const DynamicContext*, const LocationInfo*) const {
  raiseUnsupported(u"TestNode", u"dmAttributes");
}
Result TestNode::dmNamespaceNodes(const DynamicContext*, const LocationInfo*) const {
  raiseUnsupported(u"TestNode", u"dmNamespaceNodes");
}
Result TestNode::dmChildren(const DynamicContext*, const LocationInfo*) const {
  raiseUnsupported(u"TestNode", u"dmChildren");
}
Result TestNode::getAxisResult(XQStepEnums::Axis, const NodeTest*, const DynamicContext*, const LocationInfo*) const {
  raiseUnsupported(u"TestNode", u"getAxisResult");
}
RefCountPointer<const ATBooleanOrDerived> TestNode::dmIsId(const DynamicContext*) const {
  raiseUnsupported(u"TestNode", u"dmIsId");
}
RefCountPointer<const ATBooleanOrDerived> TestNode::dmIsIdRefs(const DynamicContext*) const {
  raiseUnsupported(u"TestNode", u"dmIsIdRefs");
}

Sequence TypedValueNode::dmTypedValue(const DynamicContext*) const {
  Sequence value;
  // Items are added in the given order with duplicates kept, and an empty list yields the empty
  // sequence.
  for (const Item::Ptr& item : typedValue_) value.addItem(item);
  return value;
}

const XMLCh* SignatureOnlyFunction::asString(const DynamicContext*) const {
  return u"function";
}
void SignatureOnlyFunction::generateEvents(EventHandler*, const DynamicContext*, bool, bool) const {
  raiseUnsupported(u"SignatureOnlyFunction", u"generateEvents");
}
void* SignatureOnlyFunction::getInterface(const XMLCh*) const {
  return nullptr;
}
void SignatureOnlyFunction::typeToBuffer(DynamicContext*, XMLBuffer& buffer) const {
  // Appends to the buffer, so text already in it stays in front.
  buffer.append(u"function(...)");
}
RefCountPointer<const ATQNameOrDerived> SignatureOnlyFunction::getName(const DynamicContext*) const {
  // A null name marks the function as anonymous.
  return RefCountPointer<const ATQNameOrDerived>();
}
unsigned int SignatureOnlyFunction::getNumArgs() const {
  // Without a signature the function reports no arguments instead of following a null pointer.
  return signature_ != nullptr ? static_cast<unsigned int>(signature_->getNumArgs()) : 0;
}
Result SignatureOnlyFunction::execute(const VectorOfResults&, DynamicContext*, const LocationInfo*) const {
  raiseUnsupported(u"SignatureOnlyFunction", u"execute");
}
FunctionRef::Ptr SignatureOnlyFunction::partialApply(const Result&, unsigned int, DynamicContext*,
                                                     const LocationInfo*) const {
  raiseUnsupported(u"SignatureOnlyFunction", u"partialApply");
}

}  // namespace vt
