// The scope in which a closure evaluates: its captured focus and variables.
#pragma once

#include <vantor/context/AutoContextInfoReset.hpp>
#include <vantor/context/AutoCurrentModeReset.hpp>
#include <vantor/context/AutoDocumentCacheReset.hpp>
#include <vantor/context/AutoVariableStoreReset.hpp>

#include <optional>

class ClosureCapture;
class DynamicContext;

/// Installs a capture's context item, position, size, variable store,
/// document cache and template mode for its lifetime; then gives the context its own back, the
/// store first, also when an exception passes.
class ClosureScope {
public:
  ClosureScope(DynamicContext* context, const ClosureCapture& capture);
  ClosureScope(const ClosureScope&) = delete;
  ClosureScope& operator=(const ClosureScope&) = delete;

private:
  // Destroyed in reverse order: the store is given back before the focus.
  AutoContextInfoReset focus_;
  AutoVariableStoreReset store_;
  std::optional<AutoDocumentCacheReset> documents_;
  std::optional<AutoCurrentModeReset> mode_;
};
