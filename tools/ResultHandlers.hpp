// The event handlers between a running query and the serialiser: one that
// discards (for repeated runs) and one that times the serialiser.
#pragma once

#include <vantor/events/EventFilter.hpp>
#include <vantor/events/EventHandler.hpp>

#include <chrono>

/// Receives a stream and keeps nothing.
class DiscardingHandler : public EventHandler {
public:
  ~DiscardingHandler() override;
  void startDocumentEvent(const XMLCh*, const XMLCh*) override {}
  void endDocumentEvent() override {}
  void startElementEvent(const XMLCh*, const XMLCh*, const XMLCh*) override {}
  void endElementEvent(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*) override {}
  void piEvent(const XMLCh*, const XMLCh*) override {}
  void textEvent(const XMLCh*) override {}
  void textEvent(const XMLCh*, unsigned int) override {}
  void commentEvent(const XMLCh*) override {}
  void attributeEvent(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*) override {}
  void namespaceEvent(const XMLCh*, const XMLCh*) override {}
  void atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType, const XMLCh*, const XMLCh*, const XMLCh*) override {}
  void endEvent() override {}
};

/// Forwards every event and adds up the time spent in the handler behind it,
/// so that a run's time can be split into evaluation and serialisation.
class TimingFilter : public EventFilter {
public:
  explicit TimingFilter(EventHandler* next) : EventFilter(next) {}
  ~TimingFilter() override;

  std::chrono::steady_clock::duration elapsed() const { return elapsed_; }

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
  void endEvent() override;

private:
  template <class Forward>
  void timed(Forward forward);

  std::chrono::steady_clock::duration elapsed_{};
};
