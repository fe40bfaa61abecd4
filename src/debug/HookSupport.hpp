// What the expression and clause hooks share: reporting errors once, and
// evaluating once under a frame of their own.
#pragma once

#include "AutoStackFrameReset.hpp"

#include <vantor/debug/DebugListener.hpp>
#include <vantor/exceptions/XQException.hpp>

namespace debug_hooks {

/// Tells the listener of an error unless a hook nearer to its origin has.
/// The caller raises it again.
inline void reportError(XQException& error, DebugListener* listener, const StackFrame* frame,
                        DynamicContext* context) {
  if (error.isReportedToDebugger()) return;
  error.setReportedToDebugger();
  listener->error(error, frame, context);
}

/// Runs `body` once under `frame`: start, enter, the body, exit, end. A
/// query error is reported and raised again, with no further reports.
template <class Body>
auto aroundOnce(DebugListener* listener, const StackFrame& frame, DynamicContext* context, Body body)
    -> decltype(body()) {
  AutoStackFrameReset current(context, &frame);
  try {
    listener->start(&frame, context);
    listener->enter(&frame, context);
    auto value = body();
    listener->exit(&frame, context);
    listener->end(&frame, context);
    return value;
  } catch (XQException& e) {
    reportError(e, listener, &frame, context);
    throw;
  }
}

}  // namespace debug_hooks
