// The debugger command `disable`.
#include "DisableCommand.hpp"

#include "CommandSupport.hpp"

#include <vantor/debug/BaseInteractiveDebugger.hpp>

using namespace debug_commands;

// Leaves all the work to the shared changeBreakPoint helper, handing it the unchecked argument
// words and a pointer to the debugger member that disables a breakpoint.
DisableCommand::DisableCommand()
  : DebugCommand("disable", "", "Disables the break point indentified by the numeric argument",
    "Usage: disable <number>") {}

DisableCommand::~DisableCommand() = default;

void DisableCommand::execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) {
  changeBreakPoint(arguments, debugger, &BaseInteractiveDebugger::disableBreakPoint);
}
