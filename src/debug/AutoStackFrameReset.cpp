// Scope guard over the current debugger frame of a dynamic context.
#include "AutoStackFrameReset.hpp"

#include <vantor/context/DynamicContext.hpp>

AutoStackFrameReset::AutoStackFrameReset(DynamicContext* context, const StackFrame* frame)
  : context_(context), saved_(context->getStackFrame()) {
  context_->setStackFrame(frame);
}

AutoStackFrameReset::~AutoStackFrameReset() {
  context_->setStackFrame(saved_);
}
