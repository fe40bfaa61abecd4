// Scope guard over the current debugger frame of a dynamic context.
#pragma once

class DynamicContext;
class StackFrame;

/// Makes `frame` the context's current frame and puts the previous one back
/// at destruction, also when an exception passes.
class AutoStackFrameReset {
public:
  AutoStackFrameReset(DynamicContext* context, const StackFrame* frame);
  ~AutoStackFrameReset();
  AutoStackFrameReset(const AutoStackFrameReset&) = delete;
  AutoStackFrameReset& operator=(const AutoStackFrameReset&) = delete;

private:
  DynamicContext* context_;
  const StackFrame* saved_;
};
