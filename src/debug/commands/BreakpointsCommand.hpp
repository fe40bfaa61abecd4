// The debugger command `breakpoints`: lists the breakpoints.
#pragma once

#include "debug/DebugCommand.hpp"

class BreakpointsCommand : public DebugCommand {
public:
  BreakpointsCommand();
  ~BreakpointsCommand() override;

  void execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) override;
};
