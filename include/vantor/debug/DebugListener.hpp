// What a debugging hook reports to while a query runs: frames starting and
// ending, evaluation entering and leaving them, and query errors.
#pragma once

class DynamicContext;
class StackFrame;
class XQException;

/// Set on a dynamic context (`setDebugListener`, not owned) to watch a query
/// parsed with debugging hooks. A listener may take control of the run by
/// throwing an object outside the `XQException` family from any callback
/// but `end`: the engine lets such objects pass and restores what it changed
/// on the way out. `end` is also called while results are destroyed, so it
/// must not throw. Frames are valid only during the call that reports them.
class DebugListener {
public:
  virtual ~DebugListener();

  /// A frame begins: a hook's evaluation or lazy result was made.
  virtual void start(const StackFrame* frame, const DynamicContext* context);
  /// A frame ends: its evaluation is over or its lazy result released.
  virtual void end(const StackFrame* frame, const DynamicContext* context);
  /// Evaluation goes into the frame (once when eager, per item when lazy).
  virtual void enter(const StackFrame* frame, const DynamicContext* context) = 0;
  /// Evaluation comes out of the frame.
  virtual void exit(const StackFrame* frame, const DynamicContext* context) = 0;
  /// A query error arose inside the frame. When this returns, the error is
  /// raised again; the hooks further out do not report it a second time.
  virtual void error(const XQException& error, const StackFrame* frame, const DynamicContext* context) = 0;
  /// Whether hooks pull their results item by item rather than materialise
  /// them; asked on every evaluation, so the answer may change between them.
  virtual bool doLazyEvaluation() const = 0;
  /// Whether, when lazy, a hook lets its expression iterate over the context
  /// items itself (one frame for them all) rather than one frame per item.
  virtual bool doFocusOptimizations() const = 0;
};
