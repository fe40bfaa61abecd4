// A compact-store namespace node: one in-scope binding of an element, made
// by its namespace axis, or a parentless binding made by the sequence builder.
#pragma once

#include <vantor/fastxdm/FastXDMNodeImpl.hpp>
#include <vantor/items/Node.hpp>

/// Namespace nodes have no record: two are the same node when they have
/// equal parents and the same position in the parent's namespace axis. A
/// parentless one is only itself. The strings are pooled and not owned.
class FastXDMNamespaceNodeImpl : public Node {
public:
  typedef RefCountPointer<const FastXDMNamespaceNodeImpl> Ptr;

  /// "fastxdm_ns".
  static const XMLCh fastxdm_ns_string[];

  /// `parent` may be null; `prefix` is null for the default namespace;
  /// `order` is the position in the parent's namespace axis.
  FastXDMNamespaceNodeImpl(const FastXDMNodeImpl::Ptr& parent, const XMLCh* prefix, const XMLCh* uri,
                           unsigned order);
  ~FastXDMNamespaceNodeImpl() override;

  const XMLCh* asString(const DynamicContext* context) const override;
  const XMLCh* getTypeURI() const override;
  const XMLCh* getTypeName() const override;
  void generateEvents(EventHandler* events, const DynamicContext* context, bool preserveNS,
                      bool preserveType) const override;
  void* getInterface(const XMLCh* interfaceName) const override;
  bool hasInstanceOfType(const XMLCh* typeURI, const XMLCh* typeName, const DynamicContext* context) const override;
  Sequence dmBaseURI(const DynamicContext* context) const override;
  const XMLCh* dmNodeKind() const override;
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

  const FastXDMNodeImpl::Ptr& getParent() const { return parent_; }
  const XMLCh* getPrefix() const { return prefix_; }
  const XMLCh* getURI() const { return uri_; }
  unsigned getOrder() const { return order_; }

private:
  FastXDMNodeImpl::Ptr parent_;
  const XMLCh* prefix_;
  const XMLCh* uri_;
  unsigned order_;
};
