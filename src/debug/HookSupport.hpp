// What the expression and clause hooks share: reporting errors once,
// evaluating once or step by step under a frame of their own, and the
// start and end of their lazy results.
#pragma once

#include "AutoStackFrameReset.hpp"

#include <vantor/context/DynamicContext.hpp>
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

/// One step of a lazy result (an item pulled, a tuple advanced) under
/// `frame`, entered and left when there is a listener. A query error is
/// reported and raised again.
template <class Step>
auto aroundEach(DebugListener* listener, const StackFrame& frame, DynamicContext* context, Step step)
    -> decltype(step()) {
  AutoStackFrameReset current(context, &frame);
  if (listener == nullptr) return step();
  try {
    listener->enter(&frame, context);
    auto value = step();
    listener->exit(&frame, context);
    return value;
  } catch (XQException& e) {
    reportError(e, listener, &frame, context);
    throw;
  }
}

/// A lazy result starts: reported, then its inner result made by `create`
/// under its frame. On a query error the caller drops the result, which
/// reports its end.
template <class Create>
void startLazy(DebugListener* listener, const StackFrame& frame, DynamicContext* context, Create create) {
  AutoStackFrameReset current(context, &frame);
  listener->start(&frame, context);
  try {
    create();
  } catch (XQException& e) {
    reportError(e, listener, &frame, context);
    throw;
  }
}

/// A lazy result ends when it is released, with its frame current. Called
/// from destructors, so nothing may be thrown from here.
inline void reportEnd(DynamicContext* context, const StackFrame& frame) {
  DebugListener* listener = context->getDebugListener();
  if (listener == nullptr) return;
  AutoStackFrameReset current(context, &frame);
  listener->end(&frame, context);
}

}  // namespace debug_hooks
