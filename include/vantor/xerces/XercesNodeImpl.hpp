// A DOM-store node: one Xerces-C DOM node presented as a data-model node.
#pragma once

#include <vantor/axis/AxisNodeFactory.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/xerces/XercesDocumentHolder.hpp>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
XERCES_CPP_NAMESPACE_END

/// A view of one DOM node, made afresh by every navigation step; identity
/// and document order are those of the DOM node, never of the object. Every
/// accessor reads the DOM afresh, so a changed DOM shows through existing
/// nodes. With a holder the node keeps its document alive; without one the
/// DOM is the application's, which must keep it alive while the node lives.
/// Entity references are transparent and document types invisible. Strings
/// it returns are static, pooled in the DOM document (valid while the node
/// lives: type names) or made in the context's memory manager (values).
class XercesNodeImpl : public Node, public AxisNodeFactory {
public:
  typedef RefCountPointer<const XercesNodeImpl> Ptr;

  /// `node` must not be null (`ItemException` otherwise). Nodes made from
  /// this one share `holder`, which may be null.
  XercesNodeImpl(const XERCES_CPP_NAMESPACE::DOMNode* node, const XercesDocumentHolder::Ptr& holder);
  ~XercesNodeImpl() override;

  const XMLCh* asString(const DynamicContext* context) const override;
  /// The two halves of `getTypeUriAndName`.
  const XMLCh* getTypeURI() const override;
  const XMLCh* getTypeName() const override;
  /// Entity references stream their content in their place.
  void generateEvents(EventHandler* events, const DynamicContext* context, bool preserveNS,
                      bool preserveType) const override;
  /// This node for `Item::gVantor`, its `DOMNode` for `XercesConfiguration::gXerces`
  /// (either by address or by characters); null otherwise.
  void* getInterface(const XMLCh* interfaceName) const override;
  bool hasInstanceOfType(const XMLCh* typeURI, const XMLCh* typeName, const DynamicContext* context) const override;
  Sequence dmBaseURI(const DynamicContext* context) const override;
  /// Raises `ItemException` for a DOM node type the data model has no kind for.
  const XMLCh* dmNodeKind() const override;
  RefCountPointer<const ATQNameOrDerived> dmNodeName(const DynamicContext* context) const override;
  const XMLCh* dmStringValue(const DynamicContext* context) const override;
  /// Raises FOTY0012 for an element of element-only content.
  Sequence dmTypedValue(const DynamicContext* context) const override;
  /// An untyped attribute's text, as the DOM holds it.
  const XMLCh* untypedValueText(const DynamicContext* context) const override;
  Sequence dmDocumentURI(const DynamicContext* context) const override;
  RefCountPointer<const ATQNameOrDerived> dmTypeName(const DynamicContext* context) const override;
  RefCountPointer<const ATBooleanOrDerived> dmNilled(const DynamicContext* context) const override;
  /// Nodes of the compact store come first, then those of this store in the
  /// DOM's document order, then those of any other store.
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

  const XERCES_CPP_NAMESPACE::DOMNode* getDOMNode() const { return node_; }
  const XercesDocumentHolder::Ptr& getDocumentHolder() const { return holder_; }
  /// A node over `node` sharing this node's holder.
  Node::Ptr createNode(const XERCES_CPP_NAMESPACE::DOMNode* node, const DynamicContext* context) const override;

  /// The type annotation; raises `ItemException` for kinds without one.
  virtual void getTypeUriAndName(const XMLCh*& uri, const XMLCh*& name) const;
  /// The member type of a union-typed element or attribute, else the annotation.
  virtual void getMemberTypeUriAndName(const XMLCh*& uri, const XMLCh*& name) const;

  /// The annotation of an element, attribute, text or CDATA node, from its
  /// PSVI type information (xs:untyped and xs:untypedAtomic without); raises
  /// `ItemException` for other node types.
  static void typeUriAndName(const XERCES_CPP_NAMESPACE::DOMNode* node, const XMLCh*& uri, const XMLCh*& name);
  /// Streams the subtree of `node`, without recursion. With
  /// `preserveNamespaces` an element's in-scope bindings go out with it and
  /// namespace declarations below it as they occur; without, no namespace
  /// event goes out at all. Without `preserveType` elements are xs:untyped
  /// and attributes xs:untypedAtomic.
  static void generateEvents(const XERCES_CPP_NAMESPACE::DOMNode* node, EventHandler* events, bool preserveNamespaces,
                             bool preserveType);

private:
  const XERCES_CPP_NAMESPACE::DOMNode* node_;
  XercesDocumentHolder::Ptr holder_;
};
