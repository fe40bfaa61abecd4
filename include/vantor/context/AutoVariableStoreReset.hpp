// Scope guard over the variable store of a dynamic context.
#pragma once

#include <vantor/context/DynamicContext.hpp>

class VariableStore;

/// Saves the current variable store, installs `store` (when not null) and
/// puts the saved store back at destruction, also when an exception passes.
/// Inline: tuple streams take one or two per tuple.
class AutoVariableStoreReset {
public:
  AutoVariableStoreReset(DynamicContext* context, const VariableStore* store = nullptr)
    : context_(context), saved_(context->getVariableStore()) {
    if (store != nullptr) context_->setVariableStore(store);
  }
  ~AutoVariableStoreReset() { context_->setVariableStore(saved_); }
  AutoVariableStoreReset(const AutoVariableStoreReset&) = delete;
  AutoVariableStoreReset& operator=(const AutoVariableStoreReset&) = delete;

private:
  DynamicContext* context_;
  const VariableStore* saved_;
};
