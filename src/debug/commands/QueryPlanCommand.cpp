// The debugger command `queryplan`.
#include "QueryPlanCommand.hpp"

#include <vantor/debug/BaseInteractiveDebugger.hpp>

// Asks the debugger to print the plan of the current frame; just the command word itself is
// accepted, and no result is checked afterwards.
QueryPlanCommand::QueryPlanCommand()
  : DebugCommand("queryplan", "qplan", "Prints the query plan for the expression at the current frame",
    "Usage: queryplan") {}

QueryPlanCommand::~QueryPlanCommand() = default;

void QueryPlanCommand::execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) {
  if (!checkArguments(arguments, {1})) return;
  debugger.outputCurrentFrameQueryPlan();
}
