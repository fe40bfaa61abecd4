// The filter between a document constructor (or a document copy) and its
// receiver: no attribute or namespace at the top of a document.
#pragma once

#include <vantor/events/EventFilter.hpp>

class LocationInfo;

/// Counts element nesting; attribute and namespace events outside every
/// element raise XPTY0004, all other events pass.
class DocConstructFilter : public EventFilter {
public:
  /// `location` (not owned) is given to every error.
  DocConstructFilter(EventHandler* next, const LocationInfo* location);
  ~DocConstructFilter() override;

  void startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) override;
  void endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* typeURI,
                       const XMLCh* typeName) override;
  void attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                      const XMLCh* typeURI, const XMLCh* typeName) override;
  void namespaceEvent(const XMLCh* prefix, const XMLCh* uri) override;

private:
  const LocationInfo* location_;
  unsigned int level_ = 0;
};
