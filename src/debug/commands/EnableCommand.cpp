// The debugger command `enable`.
#include "EnableCommand.hpp"

#include "CommandSupport.hpp"

#include <vantor/debug/BaseInteractiveDebugger.hpp>

using namespace debug_commands;

// Leaves all the work to the shared changeBreakPoint helper, handing it the unchecked argument
// words and a pointer to the debugger member that enables a breakpoint.
EnableCommand::EnableCommand()
  : DebugCommand("enable", "", "Enables the break point indentified by the numeric argument",
    "Usage: enable <number>") {}

EnableCommand::~EnableCommand() = default;

void EnableCommand::execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) {
  changeBreakPoint(arguments, debugger, &BaseInteractiveDebugger::enableBreakPoint);
}
