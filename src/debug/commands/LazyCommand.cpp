// The debugger command `lazy`.
#include "LazyCommand.hpp"

#include "CommandSupport.hpp"

#include <vantor/debug/BaseInteractiveDebugger.hpp>

using namespace debug_commands;

// Passes the argument words, a label and a setter to the shared switchMode helper, which receives
// them unchecked; the lambda borrows the debugger for this call only.
LazyCommand::LazyCommand()
  : DebugCommand("lazy", "", "Enables or disable lazy evaluation optimisations",
    "Usage: lazy <on | off>\nLazy evaluation is off by default whilst debugging.") {}

LazyCommand::~LazyCommand() = default;

void LazyCommand::execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) {
  switchMode(arguments, "Lazy evaluation", [&](bool on) { debugger.setDoLazyEvaluation(on); });
}
