// The filter in front of a node constructor's content: atomic values become
// text, documents dissolve into their children.
#pragma once

#include <vantor/events/EventFilter.hpp>

/// Drops document starts and ends and `endEvent`; turns each atomic value
/// into a text event of its canonical text, with a single-space text event
/// between two adjacent atomic values.
class ContentSequenceFilter : public EventFilter {
public:
  explicit ContentSequenceFilter(EventHandler* next) : EventFilter(next) {}
  ~ContentSequenceFilter() override;

  void startDocumentEvent(const XMLCh* documentURI, const XMLCh* encoding) override;
  void endDocumentEvent() override;
  void startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) override;
  void piEvent(const XMLCh* target, const XMLCh* value) override;
  void textEvent(const XMLCh* value) override;
  void textEvent(const XMLCh* chars, unsigned int length) override;
  void commentEvent(const XMLCh* value) override;
  void attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                      const XMLCh* typeURI, const XMLCh* typeName) override;
  void namespaceEvent(const XMLCh* prefix, const XMLCh* uri) override;
  void atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh* value, const XMLCh* typeURI,
                       const XMLCh* typeName) override;
  void endEvent() override;

private:
  bool lastWasAtomic_ = false;
};
