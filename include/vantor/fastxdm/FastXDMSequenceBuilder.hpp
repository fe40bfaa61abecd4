// The compact store's sequence builder: event streams become compact
// documents, parentless nodes and atomic values.
#pragma once

#include <vantor/events/SequenceBuilder.hpp>
#include <vantor/fastxdm/FastXDMDocument.hpp>
#include <vantor/runtime/Sequence.hpp>

class DynamicContext;

/// Gives every top-level node of the stream a document of its own, frozen
/// and wrapped as soon as the node is complete; adjacent top-level texts
/// stay separate nodes. Top-level atomic values are made by the context's
/// item factory. Deleting the builder mid-stream drops the half-built
/// document.
class FastXDMSequenceBuilder : public SequenceBuilder {
public:
  /// `context` supplies the memory manager and the item factory and must
  /// outlive the builder.
  explicit FastXDMSequenceBuilder(const DynamicContext* context);
  ~FastXDMSequenceBuilder() override;

  void startDocumentEvent(const XMLCh* documentURI, const XMLCh* encoding) override;
  void endDocumentEvent() override;
  void startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) override;
  void endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* typeURI,
                       const XMLCh* typeName) override;
  void piEvent(const XMLCh* target, const XMLCh* value) override;
  void textEvent(const XMLCh* value) override;
  void textEvent(const XMLCh* chars, unsigned int length) override;
  void commentEvent(const XMLCh* value) override;
  void attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                      const XMLCh* typeURI, const XMLCh* typeName) override;
  void namespaceEvent(const XMLCh* prefix, const XMLCh* uri) override;
  void atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh* value, const XMLCh* typeURI,
                       const XMLCh* typeName) override;
  /// Nothing to do: documents freeze as their top-level node ends.
  void endEvent() override;
  Sequence getSequence() const override;

private:
  /// A document for a lone node at top level, sized for it.
  void startLoneNode(unsigned nodes, unsigned attributes);
  /// Freezes the current document and appends its first node (or attribute).
  void finishTopLevel(bool attribute);

  const DynamicContext* context_;
  unsigned level_ = 0;
  FastXDMDocument::Ptr document_;
  Sequence seq_;
};
