// The debugger command `query`.
#include "QueryCommand.hpp"

#include <vantor/debug/BaseInteractiveDebugger.hpp>

#include <iostream>

// Evaluates its single operand in the current frame and reports an error when there is none.
QueryCommand::QueryCommand()
  : DebugCommand("query", "print", "Executes a query in the context of the current frame",
    "Usage: query <query>\n"
    "This command can be used to examine the in-scope variables and the\n"
    "context item for a particular stack frame.") {}

QueryCommand::~QueryCommand() = default;

void QueryCommand::execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) {
  // Exactly two words are accepted, so a query with spaces has to arrive here already joined in
  // arguments[1].
  if (!checkArguments(arguments, {2})) return;
  if (!debugger.queryCurrentFrame(arguments[1].c_str())) std::cerr << "There is no current frame" << std::endl;
}
