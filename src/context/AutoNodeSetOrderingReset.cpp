// Scope guard over the node-set ordering of a static context.
#include <vantor/context/AutoNodeSetOrderingReset.hpp>

AutoNodeSetOrderingReset::AutoNodeSetOrderingReset(StaticContext* context, StaticContext::NodeSetOrdering ordering)
  : context_(context) {
  if (context_ == nullptr) return;
  saved_ = context_->getNodeSetOrdering();
  context_->setNodeSetOrdering(ordering);
}

AutoNodeSetOrderingReset::~AutoNodeSetOrderingReset() {
  if (context_ != nullptr) context_->setNodeSetOrdering(saved_);
}
