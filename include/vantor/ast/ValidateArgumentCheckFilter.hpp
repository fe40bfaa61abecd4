// The filter in front of schema validation: what is validated must be one
// document with one element child, or one element.
#pragma once

#include <vantor/context/DocumentCacheEnums.hpp>
#include <vantor/events/EventFilter.hpp>

class DynamicContext;
class LocationInfo;
class Node;

/// Forwards a valid stream unchanged. Raises `DynamicErrorException`s from
/// "XQValidate::generateEvents" at `location` (may be null): XQTY0030 for
/// any top-level event but one document or element start, XQDY0061 for a
/// document without exactly one element child or with text beside it, and
/// in strict mode XQDY0084 for a root element that no global declaration of
/// the context's document cache names. Serves one stream.
class ValidateArgumentCheckFilter : public EventFilter {
public:
  /// `next`, `context` and `location` are not owned.
  ValidateArgumentCheckFilter(EventHandler* next, DocumentCacheEnums::ValidationMode mode, DynamicContext* context,
                              const LocationInfo* location);
  ~ValidateArgumentCheckFilter() override;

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

  /// Whether a document or element has started at the top level.
  bool hasSeenRoot() const { return seenRoot_; }
  /// Raises XQTY0030 at the filter's location.
  [[noreturn]] void raiseNotOneNode() const;
  /// XQDY0061 for a document node that is not one element child beside
  /// comments and instructions, before any of its events: the stream would
  /// reach the declaration of its first element before the fault.
  void checkDocumentChildren(const Node& document) const;

private:
  void checkNotTopLevel() const;
  void checkText() const;
  [[noreturn]] void raise(const XMLCh* reason) const;

  DocumentCacheEnums::ValidationMode mode_;
  const LocationInfo* location_;
  DynamicContext* context_;
  bool inDocument_ = false;
  bool seenDocumentElement_ = false;
  int level_ = 0;
  bool seenRoot_ = false;
};
