// The debug listener's default callbacks.
#include <vantor/debug/DebugListener.hpp>

DebugListener::~DebugListener() = default;

void DebugListener::start(const StackFrame*, const DynamicContext*) {}

void DebugListener::end(const StackFrame*, const DynamicContext*) {}
