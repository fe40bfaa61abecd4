// The debugger command `projection`: switches document projection on or off.
#pragma once

#include "debug/DebugCommand.hpp"

class ProjectionCommand : public DebugCommand {
public:
  ProjectionCommand();
  ~ProjectionCommand() override;

  void execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) override;
};
