// A compact-store attribute node over one attribute record.
#pragma once

#include <vantor/fastxdm/FastXDMDocument.hpp>
#include <vantor/items/Node.hpp>

/// Made afresh by navigation; identity and order are the record's. Keeps
/// its document alive. A parentless attribute has a document of its own.
class FastXDMAttributeNodeImpl : public Node {
public:
  typedef RefCountPointer<const FastXDMAttributeNodeImpl> Ptr;

  /// "fastxdm_attr".
  static const XMLCh fastxdm_attr_string[];

  // `attr` must point into `document`'s own attribute array and not be the sentinel, whose value
  // is null. The document should be frozen by then: growing the array while building may move it,
  // which indices survive but a raw record pointer does not.
  FastXDMAttributeNodeImpl(const FastXDMDocument::Ptr& document, const FastXDMDocument::Attribute* attr);
  ~FastXDMAttributeNodeImpl() override;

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
  const XMLCh* untypedValueText(const DynamicContext* context) const override;
  Sequence dmDocumentURI(const DynamicContext* context) const override;
  RefCountPointer<const ATQNameOrDerived> dmTypeName(const DynamicContext* context) const override;
  RefCountPointer<const ATBooleanOrDerived> dmNilled(const DynamicContext* context) const override;
  bool lessThan(const Node::Ptr& other, const DynamicContext* context) const override;
  // Two navigations to one attribute give two objects over the same record, so comparing object
  // addresses would call them different.
  bool equals(const Node::Ptr& other) const override;
  bool uniqueLessThan(const Node::Ptr& other, const DynamicContext* context) const override;
  Node::Ptr root(const DynamicContext* context) const override;
  // A parentless attribute's record has `NONE` as its owner, for which `FastXDMDocument::owner`
  // gives null.
  Node::Ptr dmParent(const DynamicContext* context) const override;
  Result dmAttributes(const DynamicContext* context, const LocationInfo* location) const override;
  Result dmNamespaceNodes(const DynamicContext* context, const LocationInfo* location) const override;
  Result dmChildren(const DynamicContext* context, const LocationInfo* location) const override;
  Result getAxisResult(XQStepEnums::Axis axis, const NodeTest* nodeTest, const DynamicContext* context,
                       const LocationInfo* location) const override;
  // `FastXDMDocument::attributeIsId` knows DTD declarations only; an ID typed by a schema shows in
  // the type annotation instead.
  RefCountPointer<const ATBooleanOrDerived> dmIsId(const DynamicContext* context) const override;
  RefCountPointer<const ATBooleanOrDerived> dmIsIdRefs(const DynamicContext* context) const override;

  // Both parameters are outputs. The record holds only a number into the document's type table,
  // which `attributeType` looks up; an attribute with a DTD type is annotated xs:untypedAtomic
  // there.
  virtual void getTypeUriAndName(const XMLCh*& uri, const XMLCh*& name) const;

  // Returned by reference, so the count is untouched; copy the `Ptr` to keep the document beyond
  // this node's life.
  const FastXDMDocument::Ptr& getDocument() const { return document_; }
  const FastXDMDocument::Attribute* getAttributeRecord() const { return attr_; }

private:
  FastXDMDocument::Ptr document_;
  // Not owned: it points into the array of `document_`, whose reference keeps it valid.
  const FastXDMDocument::Attribute* attr_;
};
