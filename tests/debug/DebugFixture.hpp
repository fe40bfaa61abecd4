// A query compiled for debugging with a context to run it in, and a listener
// that records what the hooks report.
#pragma once

#include <vantor/context/DynamicContext.hpp>
#include <vantor/debug/DebugListener.hpp>
#include <vantor/debug/StackFrame.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>

#include <functional>
#include <string>
#include <vector>

namespace vt {

/// `text` compiled as "q.xq" with `flags`, and a dynamic context over it.
struct DebugQuery {
  explicit DebugQuery(const std::string& text, unsigned int flags = Vantor::PARSE_WITH_DEBUG_HOOKS);

  /// Binds $name to the integers given.
  void bind(const char16_t* name, const std::vector<int>& values);
  /// The body's result in the context.
  Result execute() const { return query->execute(context.get()); }
  /// The result's items as strings, separated by spaces.
  std::string run() const;
  std::string read(Result& result) const;

  AutoDelete<XQQuery> query;
  AutoDelete<DynamicContext> context;
};

/// One report: "start", "enter", "exit", "end" or "error", and the frame's
/// label: the element of its query plan and its line:column.
struct Report {
  std::string event;
  std::string frame;
  const StackFrame* address;
  bool operator==(const Report& o) const { return event == o.event && frame == o.frame; }
};

/// Records every report; each callback may also run `onReport` first.
class RecordingListener : public DebugListener {
public:
  void start(const StackFrame* frame, const DynamicContext* context) override { record("start", frame, context); }
  void end(const StackFrame* frame, const DynamicContext* context) override { record("end", frame, context); }
  void enter(const StackFrame* frame, const DynamicContext* context) override { record("enter", frame, context); }
  void exit(const StackFrame* frame, const DynamicContext* context) override { record("exit", frame, context); }
  void error(const XQException& error, const StackFrame* frame, const DynamicContext* context) override;
  bool doLazyEvaluation() const override { return lazy; }
  bool doFocusOptimizations() const override { return focus; }

  /// The reports about frames labelled `frame`, as "event" words.
  std::vector<std::string> eventsOf(const std::string& frame) const;
  static std::string label(const StackFrame* frame);

  bool lazy = false;
  bool focus = false;
  std::vector<Report> reports;
  std::vector<std::string> errors;
  std::function<void(const std::string& event, const StackFrame* frame)> onReport;

private:
  void record(const char* event, const StackFrame* frame, const DynamicContext* context);
};

}  // namespace vt
