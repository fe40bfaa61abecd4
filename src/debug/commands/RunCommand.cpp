// The debugger command `run`.
#include "RunCommand.hpp"

#include <vantor/debug/BaseInteractiveDebugger.hpp>

// Starts the query directly when none is running; otherwise throws Run, which leaves the
// evaluation in progress instead of nesting a second run inside it.
RunCommand::RunCommand()
  : DebugCommand("run", "", "Runs the query. If the query is already running it will be re-started",
    "Usage: run\n") {}

RunCommand::~RunCommand() = default;

void RunCommand::execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) {
  if (!checkArguments(arguments, {0, 1})) return;
  if (debugger.isQueryRunning()) throw BaseInteractiveDebugger::Run();
  debugger.run();
}
