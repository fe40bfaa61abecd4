// Scope guard over the regular-expression group store of a dynamic context.
#pragma once

class DynamicContext;
class RegexGroupStore;

/// Saves the group store, installs `store` (null for none), and puts the
/// saved one back at destruction, also when an exception passes.
class AutoRegexGroupStoreReset {
public:
  AutoRegexGroupStoreReset(DynamicContext* context, const RegexGroupStore* store);
  ~AutoRegexGroupStoreReset();
  AutoRegexGroupStoreReset(const AutoRegexGroupStoreReset&) = delete;
  AutoRegexGroupStoreReset& operator=(const AutoRegexGroupStoreReset&) = delete;

private:
  DynamicContext* context_;
  const RegexGroupStore* saved_;
};
