// Scope guard over the regular-expression group store of a dynamic context.
#include <vantor/context/AutoRegexGroupStoreReset.hpp>

#include <vantor/context/DynamicContext.hpp>

AutoRegexGroupStoreReset::AutoRegexGroupStoreReset(DynamicContext* context, const RegexGroupStore* store)
  : context_(context), saved_(context->getRegexGroupStore()) {
  context_->setRegexGroupStore(store);
}

AutoRegexGroupStoreReset::~AutoRegexGroupStoreReset() {
  context_->setRegexGroupStore(saved_);
}
