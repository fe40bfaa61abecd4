// The debugger command `step`.
#include "StepCommand.hpp"

#include <vantor/debug/BaseInteractiveDebugger.hpp>

// Works with or without a running query.
StepCommand::StepCommand()
  : DebugCommand("step", "", "Skips query execution forward one sub-expression",
    "Usage: step\n") {}

StepCommand::~StepCommand() = default;

void StepCommand::execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) {
  if (!checkArguments(arguments, {0, 1})) return;
  // The step mode is set first because both ways on need it: resuming by Continue and starting a
  // fresh run.
  debugger.setStep();
  if (debugger.isQueryRunning()) throw BaseInteractiveDebugger::Continue();
  debugger.run();
}
