// The base of handlers that pass a stream on to another handler.
#pragma once

#include <vantor/events/EventHandler.hpp>

/// Forwards every event, `setLocationInfo` included, unchanged to `next`;
/// subclasses override what they change. `next` is not owned and must
/// outlive the filter.
class EventFilter : public EventHandler {
public:
  explicit EventFilter(EventHandler* next) : next_(next) {}
  ~EventFilter() override;

  void setLocationInfo(const LocationInfo* location) override;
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

protected:
  EventHandler* next_;
};
