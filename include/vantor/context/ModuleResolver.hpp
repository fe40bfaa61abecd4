// The extension point that tells where the library module of a namespace is.
#pragma once

#include <vantor/context/StaticContext.hpp>

#include <xercesc/util/XercesDefs.hpp>

/// Implemented by applications; the static context never deletes it.
class ModuleResolver {
public:
  virtual ~ModuleResolver();

  /// Appends the locations of the module with namespace `uri` to `locations`
  /// (strings the context's memory manager or the application keeps alive).
  /// The static context ignores the answer.
  virtual bool findModuleLocations(VectorOfStrings& locations, const XMLCh* uri, const StaticContext* context) = 0;
};
