// The debugger command `run`: runs the query, or starts it again when it is running.
#pragma once

#include "debug/DebugCommand.hpp"

class RunCommand : public DebugCommand {
public:
  RunCommand();
  ~RunCommand() override;

  void execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) override;
};
