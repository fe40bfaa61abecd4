// A compact-store node over one record of a frozen document: document,
// element, text, comment or processing instruction.
#pragma once

#include <vantor/fastxdm/FastXDMDocument.hpp>
#include <vantor/items/Node.hpp>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DatatypeValidator;
XERCES_CPP_NAMESPACE_END

/// A view of two pointers and a count, made afresh by every navigation step
/// and allocated with the general-purpose allocator; identity and document
/// order are those of the record, never of the object. Keeps its document
/// alive. Strings it returns belong to the document's memory manager or are
/// made in the context's.
class FastXDMNodeImpl : public Node {
public:
  typedef RefCountPointer<const FastXDMNodeImpl> Ptr;

  /// "fastxdm": the tag under which `getInterface` answers this object.
  static const XMLCh fastxdm_string[];

  /// `node` is a record of `document` other than its `MARKER`.
  FastXDMNodeImpl(const FastXDMDocument::Ptr& document, const FastXDMDocument::Node* node);
  ~FastXDMNodeImpl() override;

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

  /// The type annotation of an element or text; raises `ItemException` for other kinds.
  virtual void getTypeUriAndName(const XMLCh*& uri, const XMLCh*& name) const;

  const FastXDMDocument::Ptr& getDocument() const { return document_; }
  const FastXDMDocument::Node* getNodeRecord() const { return node_; }

  /// The items of a list-typed text, one per whitespace-separated token, in
  /// the context's memory manager; raises `ItemException` for a token that no
  /// member of a union item type accepts.
  static Sequence getListTypeTypedValue(const XMLCh* text, XERCES_CPP_NAMESPACE::DatatypeValidator* listValidator,
                                        const DynamicContext* context);

private:
  FastXDMDocument::Ptr document_;
  const FastXDMDocument::Node* node_;
};
