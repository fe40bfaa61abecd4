// The command side of the interactive debugger: the command table and loop,
// breakpoints, stepping, and the source excerpts it shows.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <memory>
#include <string>
#include <vector>

class DebugCommand;

/// Reads commands from standard input after the prompt "debug> " and knows
/// frames only through its virtual operations. Messages go to standard
/// error, results and confirmations to standard output, each ending a line.
/// Commands steer the loop by throwing `Run`, `Quit` and `Continue`, which
/// are no query errors: the engine lets them pass through an evaluation.
class BaseInteractiveDebugger {
public:
  /// Start the query again from the beginning.
  class Run {};
  /// End the debugger.
  class Quit {};
  /// Leave the command loop and let the evaluation go on.
  class Continue {};

  struct BreakPoint {
    /// As typed or as taken from a frame; empty for any file.
    std::string file;
    /// 0 for any line.
    unsigned int line;
    /// 0 for any column.
    unsigned int column;
    bool temporary;
    bool disabled;
  };

  BaseInteractiveDebugger();
  virtual ~BaseInteractiveDebugger();
  BaseInteractiveDebugger(const BaseInteractiveDebugger&) = delete;
  BaseInteractiveDebugger& operator=(const BaseInteractiveDebugger&) = delete;

  /// Runs the query to its end, stopping where the stepping state and the
  /// breakpoints say; `Run` typed at a stop starts it again.
  virtual void run() = 0;
  /// Makes the frame `number` links out from the top frame current; false
  /// (and nothing changed) when the chain is shorter or there is no frame.
  virtual bool changeFrame(unsigned int number) = 0;
  /// The number of frames from the top frame out.
  virtual unsigned int getStackSize() const = 0;
  virtual void stackTrace() const = 0;
  /// False when there is no current frame.
  virtual bool outputCurrentFrame(unsigned int contextLines) const = 0;
  virtual void outputCurrentFrameQueryPlan() const = 0;
  /// False when there is no current frame.
  virtual bool queryCurrentFrame(const char* query) const = 0;
  /// The current frame's file (UTF-8), line and column and true; without a
  /// current frame, the query's file with 0 and 0, and false.
  virtual bool currentFrameLocation(std::string& file, unsigned int& line, unsigned int& column) const = 0;
  virtual void setDoLazyEvaluation(bool lazy) = 0;
  virtual void setDoFocusOptimizationsn(bool focus) = 0;
  virtual void setDoProjection(bool projection) = 0;

  /// The next hook event stops.
  void setStep() { step_ = true; }
  /// Evaluation stops after the current expression is left.
  void setNext() { nextDepth_ = getStackSize(); }
  /// The first command whose name or compatibility name begins with `word`
  /// (case aside), in table order; null for none.
  DebugCommand* findCommand(const std::string& word) const;
  /// The command loop; returns at the end of input or when a command
  /// continues the evaluation. `Run` and `Quit` pass out of it.
  void readCommand();
  /// Called at every hook event with its frame current: stops (reading
  /// commands) when stepping or at a matching breakpoint.
  void checkBreak(bool entering);
  /// Stops for good at a query error: commands are read until `Run` or
  /// `Quit` (the end of input quits).
  [[noreturn]] void breakForError(const char* message);
  /// For the host, while a query runs: shows where it is and reads commands.
  void interrupted();
  /// Returns the new breakpoint's number (numbers count from 1).
  unsigned int setBreakPoint(const std::string& file, unsigned int line, unsigned int column, bool temporary);
  /// False for 0 or a number past the last breakpoint.
  bool enableBreakPoint(unsigned int number);
  bool disableBreakPoint(unsigned int number);
  void listBreakPoints() const;
  /// Whether a query is running (the debugger is stopped inside `run`).
  bool isQueryRunning() const { return queryStarted_; }
  /// The eighteen commands, in the order that prefixes are matched in.
  const std::vector<std::unique_ptr<DebugCommand>>& getCommands() const { return commands_; }

  /// The excerpt of the file around `line` on standard error; nothing
  /// without a file, for line 0, or when the file cannot be read. Only local
  /// paths and `file:` URIs are read.
  static void outputLocation(const XMLCh* file, unsigned int line, unsigned int column, unsigned int contextLines);
  /// With `contextLines` 0 the line alone and a caret under `column`;
  /// otherwise `contextLines` + 1 numbered lines around it.
  static void outputLocationFromString(const XMLCh* text, unsigned int line, unsigned int column,
                                       unsigned int contextLines);
  /// Group `group` of the first match of `pattern` in `text` (Xerces-C's
  /// regular expressions), or empty.
  static std::string regexFind(const char* pattern, const std::string& text, int group);

protected:
  /// Runs `run` with the query-running flag set for its duration.
  class QueryRunning {
  public:
    explicit QueryRunning(BaseInteractiveDebugger& debugger);
    ~QueryRunning();
    QueryRunning(const QueryRunning&) = delete;
    QueryRunning& operator=(const QueryRunning&) = delete;

  private:
    BaseInteractiveDebugger& debugger_;
  };

  /// Clears the stepping state, as a run, an error or an interruption does.
  void clearStepping() {
    nextDepth_ = 0;
    step_ = false;
  }
  void clearNextDepth() { nextDepth_ = 0; }

private:
  /// "Breakpoint #N, " for the first enabled breakpoint that matches the
  /// current frame; false for none.
  bool hitBreakPoint();
  /// Shows the current frame and reads commands, as every stop does.
  void stopHere(bool entering);

  std::vector<std::unique_ptr<DebugCommand>> commands_;
  DebugCommand* prevCommand_ = nullptr;
  bool queryStarted_ = false;
  std::vector<BreakPoint> breakPoints_;
  bool step_ = false;
  unsigned int nextDepth_ = 0;
};
