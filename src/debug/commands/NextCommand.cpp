// The debugger command `next`.
#include "NextCommand.hpp"

#include <vantor/debug/BaseInteractiveDebugger.hpp>

// Needs a running query, on which it sets the next mode before throwing Continue.
NextCommand::NextCommand()
  : DebugCommand("next", "", "Skips query execution to the end of the current sub-expression",
    "Usage: next\n") {}

NextCommand::~NextCommand() = default;

void NextCommand::execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) {
  if (!checkArguments(arguments, {0, 1}) || !checkRunning(debugger)) return;
  // This must come before the throw, as nothing after the throw runs.
  debugger.setNext();
  throw BaseInteractiveDebugger::Continue();
}
