// The debugger command `optimizeFocus`.
#include "FocusOptimizationsCommand.hpp"

#include "CommandSupport.hpp"

#include <vantor/debug/BaseInteractiveDebugger.hpp>

using namespace debug_commands;

// Passes the argument words, a label and a setter to the shared switchMode helper, so this command
// does no checking or parsing itself.
FocusOptimizationsCommand::FocusOptimizationsCommand()
  : DebugCommand("optimizeFocus", "", "Enables or disable focus optimisations",
    "Usage: optimizeFocus <on | off>\n"
    "Focus optimizations are off by default whilst debugging. Enabling them\n"
    "can result in the context item not being set to what you expect.") {}

FocusOptimizationsCommand::~FocusOptimizationsCommand() = default;

void FocusOptimizationsCommand::execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) {
  // The lambda captures the debugger by reference, so it must not be kept beyond this call.
  switchMode(arguments, "Focus optimizations", [&](bool on) { debugger.setDoFocusOptimizationsn(on); });
}
