// Scope guard over the message listener of a static context.
#include <vantor/context/AutoMessageListenerReset.hpp>

#include <vantor/context/StaticContext.hpp>

AutoMessageListenerReset::AutoMessageListenerReset(StaticContext* context, MessageListener* listener)
  : context_(context) {
  if (context_ == nullptr) return;
  saved_ = context_->getMessageListener();
  context_->setMessageListener(listener);
}

AutoMessageListenerReset::~AutoMessageListenerReset() {
  if (context_ != nullptr) context_->setMessageListener(saved_);
}
