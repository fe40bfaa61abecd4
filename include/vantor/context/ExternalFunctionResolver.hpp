// The extension point that supplies external functions on demand.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>

class ExternalFunction;
class StaticContext;

/// Implemented by applications; the static context never deletes the resolver.
class ExternalFunctionResolver {
public:
  virtual ~ExternalFunctionResolver();

  /// The implementation of (uri, name) with exactly `numArgs` arguments, or
  /// null. The context asks on every lookup and deletes each distinct
  /// function returned when it is destroyed.
  virtual ExternalFunction* findExternalFunction(const XMLCh* uri, const XMLCh* name, std::size_t numArgs,
                                                 const StaticContext* context) = 0;
};
