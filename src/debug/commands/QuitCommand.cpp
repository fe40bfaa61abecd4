// The debugger command `quit`.
#include "QuitCommand.hpp"

#include <vantor/debug/BaseInteractiveDebugger.hpp>

// Throws Quit once the argument check passes, whether or not a query is running, and so leaves by
// exception.
QuitCommand::QuitCommand()
  : DebugCommand("quit", "exit", "Exits the debugger",
    "Usage: quit\n") {}

QuitCommand::~QuitCommand() = default;

void QuitCommand::execute(std::vector<std::string>& arguments, BaseInteractiveDebugger&) {
  if (!checkArguments(arguments, {0, 1})) return;
  throw BaseInteractiveDebugger::Quit();
}
