// The debugger command `breakpoints`.
#include "BreakpointsCommand.hpp"

#include <vantor/debug/BaseInteractiveDebugger.hpp>

// Hands over to the debugger's `listBreakPoints`, whether or not a query is running; a count of 0
// is refused, so an empty line does not repeat it.
BreakpointsCommand::BreakpointsCommand()
  : DebugCommand("breakpoints", "bps", "Lists the break points set",
    "Usage: breakpoints") {}

BreakpointsCommand::~BreakpointsCommand() = default;

void BreakpointsCommand::execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) {
  if (!checkArguments(arguments, {1})) return;
  debugger.listBreakPoints();
}
