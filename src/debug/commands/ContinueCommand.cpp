// The debugger command `continue`.
#include "ContinueCommand.hpp"

#include <vantor/debug/BaseInteractiveDebugger.hpp>

// Takes no operands and needs a running query; once both checks pass, execute never returns
// normally but throws Continue to its caller.
ContinueCommand::ContinueCommand()
  : DebugCommand("continue", "", "Continues execution of the query",
    "Usage: continue\n") {}

ContinueCommand::~ContinueCommand() = default;

void ContinueCommand::execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) {
  if (!checkArguments(arguments, {0, 1}) || !checkRunning(debugger)) return;
  throw BaseInteractiveDebugger::Continue();
}
