// The debugger command `list`.
#include "ListCommand.hpp"

#include "CommandSupport.hpp"

#include <vantor/debug/BaseInteractiveDebugger.hpp>

#include <iostream>

using namespace debug_commands;

// Prints the current frame with a chosen number of context lines, and reports an error when the
// debugger has no current frame.
ListCommand::ListCommand()
  : DebugCommand("list", "", "Prints the query at the current frame",
    "Usage: list [line of context]\n"
    "The optional parameter gives the number of extra lines of the query\n"
    "to be output. It defaults to 6.") {}

ListCommand::~ListCommand() = default;

void ListCommand::execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) {
  if (!checkArguments(arguments, {0, 1, 2})) return;
  // Only a size of 2 means a number was given; sizes 0 and 1 both take the default of 6.
  const unsigned int lines = arguments.size() == 2 ? readNumber(arguments[1]) : 6;
  if (!debugger.outputCurrentFrame(lines)) std::cerr << "There is no current frame" << std::endl;
}
