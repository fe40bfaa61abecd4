// Small item classes for tests that need values and nodes before the value
// classes and node stores exist.
#pragma once

#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/FunctionRef.hpp>
#include <vantor/items/Node.hpp>

#include <string>
#include <vector>

namespace vt {

/// An atomic value of any primitive index with a fixed canonical text and
/// type; `equals` compares the texts. Strings are copied into the item.
class TestAtomic : public AnyAtomicType {
public:
  TestAtomic(const std::u16string& text, AtomicObjectType index = AOT_STRING, const XMLCh* typeURI = nullptr,
             const XMLCh* typeName = u"string");
  static Ptr make(const std::u16string& text) { return Ptr(new TestAtomic(text)); }

  const XMLCh* asString(const DynamicContext* context) const override;
  const XMLCh* getTypeURI() const override;
  const XMLCh* getTypeName() const override;
  const XMLCh* getPrimitiveTypeName() const override;
  bool equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const override;
  AtomicObjectType getPrimitiveTypeIndex() const override;

private:
  std::u16string text_;
  AtomicObjectType index_;
  bool hasURI_;
  std::u16string typeURI_;
  std::u16string typeName_;
};

/// A QName value.
class TestQName : public ATQNameOrDerived {
public:
  /// A null `uri` stays null.
  TestQName(const XMLCh* uri, const std::u16string& name);

  const XMLCh* getURI() const override;
  const XMLCh* getPrefix() const override { return nullptr; }
  const XMLCh* getName() const override { return name_.c_str(); }
  int compare(const ATQNameOrDerived::Ptr& other, const DynamicContext* context) const override;
  const XMLCh* asString(const DynamicContext*) const override { return name_.c_str(); }
  const XMLCh* getTypeURI() const override;
  const XMLCh* getTypeName() const override { return u"QName"; }
  const XMLCh* getPrimitiveTypeName() const override { return u"QName"; }
  bool equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const override;
  AtomicObjectType getPrimitiveTypeIndex() const override { return AOT_QNAME; }

private:
  bool hasURI_;
  std::u16string uri_;
  std::u16string name_;
};

/// A node of a given kind at a position in document order. Copies made with
/// `sameNode` share its identity. Only the kind, the name, the type, the
/// string value and the order operations are supported.
class TestNode : public Node {
public:
  /// `kind` is one of the `Node` kind constants; `order` its document position.
  TestNode(const XMLCh* kind, int order, const XMLCh* nameURI = nullptr, const std::u16string& name = u"",
           const XMLCh* typeURI = nullptr, const XMLCh* typeName = nullptr);
  /// Another object for the same node.
  static Ptr sameNode(const TestNode& node);

  const XMLCh* asString(const DynamicContext* context) const override;
  const XMLCh* getTypeURI() const override { return typeURI_; }
  const XMLCh* getTypeName() const override { return typeName_; }
  void generateEvents(EventHandler* events, const DynamicContext* context, bool preserveNS,
                      bool preserveType) const override;
  void* getInterface(const XMLCh* interfaceName) const override;
  bool hasInstanceOfType(const XMLCh* typeURI, const XMLCh* typeName, const DynamicContext* context) const override;
  Sequence dmBaseURI(const DynamicContext* context) const override;
  const XMLCh* dmNodeKind() const override { return kind_; }
  RefCountPointer<const ATQNameOrDerived> dmNodeName(const DynamicContext* context) const override;
  const XMLCh* dmStringValue(const DynamicContext* context) const override;
  Sequence dmTypedValue(const DynamicContext* context) const override;
  Sequence dmDocumentURI(const DynamicContext* context) const override;
  RefCountPointer<const ATQNameOrDerived> dmTypeName(const DynamicContext* context) const override;
  RefCountPointer<const ATBooleanOrDerived> dmNilled(const DynamicContext* context) const override;
  bool lessThan(const Node::Ptr& other, const DynamicContext* context) const override;
  bool equals(const Node::Ptr& other) const override;
  bool uniqueLessThan(const Node::Ptr& other, const DynamicContext* context) const override;
  Node::Ptr root(const DynamicContext* context) const override;
  Node::Ptr dmParent(const DynamicContext* context) const override;
  Result dmAttributes(const DynamicContext* context, const LocationInfo* location) const override;
  Result dmNamespaceNodes(const DynamicContext* context, const LocationInfo* location) const override;
  Result dmChildren(const DynamicContext* context, const LocationInfo* location) const override;
  Result getAxisResult(XQStepEnums::Axis axis, const NodeTest* nodeTest, const DynamicContext* context,
                       const LocationInfo* location) const override;
  RefCountPointer<const ATBooleanOrDerived> dmIsId(const DynamicContext* context) const override;
  RefCountPointer<const ATBooleanOrDerived> dmIsIdRefs(const DynamicContext* context) const override;

  int getOrder() const { return order_; }

private:
  const XMLCh* kind_;
  int order_;
  const XMLCh* nameURI_;
  std::u16string name_;
  std::u16string text_;
  const XMLCh* typeURI_;
  const XMLCh* typeName_;
};

/// A `TestNode` whose typed value is the given items.
class TypedValueNode : public TestNode {
public:
  TypedValueNode(const XMLCh* kind, int order, const std::vector<Item::Ptr>& typedValue)
    : TestNode(kind, order), typedValue_(typedValue) {}
  static Ptr make(const XMLCh* kind, const std::vector<Item::Ptr>& typedValue, int order = 1) {
    return Ptr(new TypedValueNode(kind, order, typedValue));
  }

  Sequence dmTypedValue(const DynamicContext* context) const override;

private:
  std::vector<Item::Ptr> typedValue_;
};

/// A function item that only has a signature (not owned; null for none); its
/// type text is "function(...)". Calling it raises an internal error.
class SignatureOnlyFunction : public FunctionRef {
public:
  explicit SignatureOnlyFunction(const FunctionSignature* signature) : signature_(signature) {}

  const XMLCh* asString(const DynamicContext* context) const override;
  void generateEvents(EventHandler* events, const DynamicContext* context, bool preserveNS,
                      bool preserveType) const override;
  void* getInterface(const XMLCh* interfaceName) const override;
  /// "function(...)".
  void typeToBuffer(DynamicContext* context, XERCES_CPP_NAMESPACE::XMLBuffer& buffer) const override;
  RefCountPointer<const ATQNameOrDerived> getName(const DynamicContext* context) const override;
  unsigned int getNumArgs() const override;
  const FunctionSignature* getSignature() const override { return signature_; }
  Result execute(const VectorOfResults& args, DynamicContext* context, const LocationInfo* location) const override;
  FunctionRef::Ptr partialApply(const Result& arg, unsigned int argNum, DynamicContext* context,
                                const LocationInfo* location) const override;

private:
  const FunctionSignature* signature_;
};

}  // namespace vt
