// The debugger command `step`: runs on to the next hook event.
#pragma once

#include "debug/DebugCommand.hpp"

class StepCommand : public DebugCommand {
public:
  StepCommand();
  ~StepCommand() override;

  void execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) override;
};
