// Scope guard over the variable store of a dynamic context.
#pragma once

class DynamicContext;
class VariableStore;

/// Saves the current variable store, installs `store` (when not null) and
/// puts the saved store back at destruction, also when an exception passes.
class AutoVariableStoreReset {
public:
  AutoVariableStoreReset(DynamicContext* context, const VariableStore* store = nullptr);
  ~AutoVariableStoreReset();
  AutoVariableStoreReset(const AutoVariableStoreReset&) = delete;
  AutoVariableStoreReset& operator=(const AutoVariableStoreReset&) = delete;

private:
  DynamicContext* context_;
  const VariableStore* saved_;
};
