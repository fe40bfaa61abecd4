// The debugger command `projection`.
#include "ProjectionCommand.hpp"

#include "CommandSupport.hpp"

#include <vantor/debug/BaseInteractiveDebugger.hpp>

using namespace debug_commands;

// Passes the argument words, a label and a setter to the shared switchMode helper, which receives
// them unchecked; the lambda holds the debugger by reference and is meant for this call only.
ProjectionCommand::ProjectionCommand()
  : DebugCommand("projection", "", "Enables or disable document projection optimisations",
    "Usage: projection <on | off>\nDocument projection is off by default whilst debugging.") {}

ProjectionCommand::~ProjectionCommand() = default;

void ProjectionCommand::execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) {
  switchMode(arguments, "Document projection", [&](bool on) { debugger.setDoProjection(on); });
}
