// Scope guard over the message listener of a static context.
#pragma once

class MessageListener;
class StaticContext;

/// Saves the listener, installs `listener` (null silences warnings for the
/// guard's life), and puts the saved one back at destruction, also when an
/// exception passes. Over a null context it does nothing.
class AutoMessageListenerReset {
public:
  AutoMessageListenerReset(StaticContext* context, MessageListener* listener);
  ~AutoMessageListenerReset();
  AutoMessageListenerReset(const AutoMessageListenerReset&) = delete;
  AutoMessageListenerReset& operator=(const AutoMessageListenerReset&) = delete;

private:
  StaticContext* context_;
  MessageListener* saved_ = nullptr;
};
