// The node interface of the data model, implemented by both node stores.
#pragma once

#include <vantor/items/Item.hpp>
#include <vantor/items/XQStepEnums.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/Sequence.hpp>

class ATBooleanOrDerived;
class ATQNameOrDerived;
class LocationInfo;
class NodeTest;

/// A node. `dmNodeKind` returns one of the seven kind constants, the very
/// array, so callers compare kinds by address.
class Node : public Item {
public:
  typedef RefCountPointer<const Node> Ptr;

  static const XMLCh document_string[];
  static const XMLCh element_string[];
  static const XMLCh attribute_string[];
  static const XMLCh text_string[];
  static const XMLCh processing_instruction_string[];
  static const XMLCh comment_string[];
  static const XMLCh namespace_string[];

  ~Node() override;

  bool isNode() const override;
  bool isAtomicValue() const override;
  bool isFunction() const override;
  /// The kind and, in parentheses, for elements and attributes the expanded
  /// name and expanded type name separated by ", " (URIs in braces).
  void typeToBuffer(DynamicContext* context, XERCES_CPP_NAMESPACE::XMLBuffer& buffer) const override;

  /// The node's type annotation is that type or derives from it.
  virtual bool hasInstanceOfType(const XMLCh* typeURI, const XMLCh* typeName, const DynamicContext* context) const = 0;
  /// Empty or one xs:anyURI.
  virtual Sequence dmBaseURI(const DynamicContext* context) const = 0;
  virtual const XMLCh* dmNodeKind() const = 0;
  /// Null for kinds without a name.
  virtual RefCountPointer<const ATQNameOrDerived> dmNodeName(const DynamicContext* context) const = 0;
  virtual const XMLCh* dmStringValue(const DynamicContext* context) const = 0;
  virtual Sequence dmTypedValue(const DynamicContext* context) const = 0;
  /// The text, when the typed value is exactly one xs:untypedAtomic of it
  /// (so comparisons need not build the item); null when unknown or otherwise.
  virtual const XMLCh* untypedValueText(const DynamicContext* context) const;
  virtual Sequence dmDocumentURI(const DynamicContext* context) const = 0;
  virtual RefCountPointer<const ATQNameOrDerived> dmTypeName(const DynamicContext* context) const = 0;
  /// Null for nodes that are not elements.
  virtual RefCountPointer<const ATBooleanOrDerived> dmNilled(const DynamicContext* context) const = 0;
  /// Document order.
  virtual bool lessThan(const Node::Ptr& other, const DynamicContext* context) const = 0;
  /// Node identity.
  virtual bool equals(const Node::Ptr& other) const = 0;
  /// A strict total order over nodes that need not be document order.
  virtual bool uniqueLessThan(const Node::Ptr& other, const DynamicContext* context) const = 0;
  virtual Node::Ptr root(const DynamicContext* context) const = 0;
  /// Null at the root.
  virtual Node::Ptr dmParent(const DynamicContext* context) const = 0;
  virtual Result dmAttributes(const DynamicContext* context, const LocationInfo* location) const = 0;
  virtual Result dmNamespaceNodes(const DynamicContext* context, const LocationInfo* location) const = 0;
  virtual Result dmChildren(const DynamicContext* context, const LocationInfo* location) const = 0;
  /// The nodes on `axis` that pass `nodeTest` (all of them for null), lazily;
  /// forward axes in document order.
  virtual Result getAxisResult(XQStepEnums::Axis axis, const NodeTest* nodeTest, const DynamicContext* context,
                               const LocationInfo* location) const = 0;
  virtual RefCountPointer<const ATBooleanOrDerived> dmIsId(const DynamicContext* context) const = 0;
  virtual RefCountPointer<const ATBooleanOrDerived> dmIsIdRefs(const DynamicContext* context) const = 0;
};
