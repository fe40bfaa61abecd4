// The debugger command `backtrace`.
#include "BacktraceCommand.hpp"

#include <vantor/debug/BaseInteractiveDebugger.hpp>

// Hands over to the debugger's `stackTrace` once the argument count is 0 (an empty line repeating
// the command) or 1 and a query is running.
BacktraceCommand::BacktraceCommand()
  : DebugCommand("backtrace", "bt", "Prints a stack trace of the currently evaluating query",
    "Usage: backtrace\n") {}

BacktraceCommand::~BacktraceCommand() = default;

void BacktraceCommand::execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) {
  if (!checkArguments(arguments, {0, 1}) || !checkRunning(debugger)) return;
  debugger.stackTrace();
}
