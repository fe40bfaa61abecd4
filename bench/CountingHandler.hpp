// An event handler for benchmarks: counts what reaches it and nothing more.
#pragma once

#include <vantor/events/EventHandler.hpp>

#include <cstdint>

/// Counts every event of the streams it receives.
class CountingHandler : public EventHandler {
public:
  void startDocumentEvent(const XMLCh*, const XMLCh*) override { ++events; }
  void endDocumentEvent() override { ++events; }
  void startElementEvent(const XMLCh*, const XMLCh*, const XMLCh*) override { ++events; }
  void endElementEvent(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*) override { ++events; }
  void piEvent(const XMLCh*, const XMLCh*) override { ++events; }
  // A text counts once whatever its length, so the total depends on how the sender splits its
  // text.
  void textEvent(const XMLCh*) override { ++events; }
  void textEvent(const XMLCh*, unsigned int) override { ++events; }
  void commentEvent(const XMLCh*) override { ++events; }
  // Attributes are events of their own: an empty element with two attributes adds four, its start,
  // the two attributes and its end.
  void attributeEvent(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*) override {
    ++events;
  }
  void namespaceEvent(const XMLCh*, const XMLCh*) override { ++events; }
  void atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType, const XMLCh*, const XMLCh*, const XMLCh*) override {
    ++events;
  }
  void endEvent() override { ++events; }

  // Nothing here sets the count back to zero, so a separate count for each run takes a new
  // handler.
  std::int64_t events = 0;
};
