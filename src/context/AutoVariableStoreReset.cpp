// Scope guard over the variable store of a dynamic context.
#include <vantor/context/AutoVariableStoreReset.hpp>

#include <vantor/context/DynamicContext.hpp>

AutoVariableStoreReset::AutoVariableStoreReset(DynamicContext* context, const VariableStore* store)
  : context_(context), saved_(context->getVariableStore()) {
  if (store != nullptr) context_->setVariableStore(store);
}

AutoVariableStoreReset::~AutoVariableStoreReset() {
  context_->setVariableStore(saved_);
}
