// The push interface of data-model event streams: constructors, copies and
// serialisation send events instead of building items one by one.
#pragma once

#include <vantor/events/AnyAtomicTypeEnums.hpp>

#include <xercesc/util/XercesDefs.hpp>

class LocationInfo;

/// Receives one stream: a series of top-level items followed by `endEvent`.
/// A document is `startDocumentEvent`, its children, `endDocumentEvent`; an
/// element is `startElementEvent`, its attribute and namespace events, its
/// children, `endElementEvent`; other nodes and atomic values are one event
/// each. Strings are not owned and need only live for the call. A null
/// prefix means no prefix, a null URI no namespace; a namespace event with a
/// null URI undeclares its prefix (the default namespace for a null prefix).
class EventHandler {
public:
  virtual ~EventHandler();

  /// The query location of the events that follow; ignored by default.
  virtual void setLocationInfo(const LocationInfo* location);

  virtual void startDocumentEvent(const XMLCh* documentURI, const XMLCh* encoding) = 0;
  virtual void endDocumentEvent() = 0;
  virtual void startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) = 0;
  /// The element's type annotation arrives with its end.
  virtual void endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* typeURI,
                               const XMLCh* typeName) = 0;
  virtual void piEvent(const XMLCh* target, const XMLCh* value) = 0;
  virtual void textEvent(const XMLCh* value) = 0;
  /// Text given by pointer and length; `chars` need not be null-terminated.
  virtual void textEvent(const XMLCh* chars, unsigned int length) = 0;
  virtual void commentEvent(const XMLCh* value) = 0;
  virtual void attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                              const XMLCh* typeURI, const XMLCh* typeName) = 0;
  virtual void namespaceEvent(const XMLCh* prefix, const XMLCh* uri) = 0;
  /// An atomic value: its primitive type, canonical text and type; ignored by default.
  virtual void atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh* value, const XMLCh* typeURI,
                               const XMLCh* typeName);
  /// The end of the whole stream.
  virtual void endEvent() = 0;
};
