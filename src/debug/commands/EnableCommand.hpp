// The debugger command `enable`: enables a breakpoint by its number.
#pragma once

#include "debug/DebugCommand.hpp"

class EnableCommand : public DebugCommand {
public:
  EnableCommand();
  ~EnableCommand() override;

  void execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) override;
};
