// Scope guard over the namespace scope of a static context.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMXPathNSResolver;
XERCES_CPP_NAMESPACE_END

class StaticContext;

/// Saves the namespace resolver and the default element and type namespace,
/// installs `resolver`, and puts both back at destruction, also when an
/// exception passes. Over a null context it does nothing.
class AutoNsScopeReset {
public:
  AutoNsScopeReset(StaticContext* context, const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* resolver);
  ~AutoNsScopeReset();
  AutoNsScopeReset(const AutoNsScopeReset&) = delete;
  AutoNsScopeReset& operator=(const AutoNsScopeReset&) = delete;

private:
  StaticContext* context_;
  const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* savedResolver_ = nullptr;
  const XMLCh* savedDefaultElementNS_ = nullptr;
};
