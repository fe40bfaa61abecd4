// The interactive debugger over a real query: the listener that stops the
// evaluation and the frame operations that the commands use.
#pragma once

#include <vantor/debug/BaseInteractiveDebugger.hpp>
#include <vantor/debug/DebugListener.hpp>

class LocationInfo;
class XQQuery;

/// Made for a query parsed with `Vantor::PARSE_WITH_DEBUG_HOOKS` and a
/// dynamic context of it (neither owned): it becomes the context's debug
/// listener and switches document projection off until it is destroyed,
/// when the previous listener is set back. Evaluation is eager and without
/// focus optimisations unless the user switches them on. Results go to
/// standard output, messages to standard error.
class InteractiveDebugger : public BaseInteractiveDebugger, public DebugListener {
public:
  InteractiveDebugger(const XQQuery* query, DynamicContext* context);
  ~InteractiveDebugger() override;

  /// Reads commands until the user quits or standard input ends.
  static void debugQuery(const XQQuery* query, DynamicContext* context);

  void enter(const StackFrame* frame, const DynamicContext* context) override;
  void exit(const StackFrame* frame, const DynamicContext* context) override;
  /// Stops for good: never returns.
  void error(const XQException& error, const StackFrame* frame, const DynamicContext* context) override;
  bool doLazyEvaluation() const override { return lazy_; }
  bool doFocusOptimizations() const override { return focus_; }

  void run() override;
  bool changeFrame(unsigned int number) override;
  unsigned int getStackSize() const override;
  void stackTrace() const override;
  bool outputCurrentFrame(unsigned int contextLines) const override;
  void outputCurrentFrameQueryPlan() const override;
  bool queryCurrentFrame(const char* query) const override;
  bool currentFrameLocation(std::string& file, unsigned int& line, unsigned int& column) const override;
  void setDoLazyEvaluation(bool lazy) override { lazy_ = lazy; }
  void setDoFocusOptimizationsn(bool focus) override { focus_ = focus; }
  void setDoProjection(bool projection) override;

  /// Where an interruption stops: the frame the evaluation is in.
  void interrupted();

  /// The number of links from the top frame to the current frame.
  unsigned int getCurrentFrameNumber() const;
  /// " in <start tag>" of the frame's plan, then " at file:line:column".
  static void output(const StackFrame* frame);
  /// The frame's file, line and column, and its source line with a caret.
  static void report(const StackFrame* frame);
  using BaseInteractiveDebugger::outputLocation;
  static void outputLocation(const LocationInfo* location, unsigned int contextLines);

private:
  /// Makes a frame the top and current frame for the duration of an event.
  class FrameScope {
  public:
    FrameScope(InteractiveDebugger& debugger, const StackFrame* frame);
    ~FrameScope();
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

  private:
    InteractiveDebugger& debugger_;
    const StackFrame* top_;
    const StackFrame* current_;
  };

  /// One run of the query into standard output; false when `Run` asked for another.
  bool runOnce();

  const StackFrame* top_ = nullptr;
  const StackFrame* current_ = nullptr;
  const XQQuery* query_;
  DynamicContext* context_;
  bool lazy_ = false;
  bool focus_ = false;
  DebugListener* previousListener_;
};
