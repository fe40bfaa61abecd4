// The debugger command `disable`: disables a breakpoint by its number.
#pragma once

#include "debug/DebugCommand.hpp"

class DisableCommand : public DebugCommand {
public:
  DisableCommand();
  ~DisableCommand() override;

  void execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) override;
};
