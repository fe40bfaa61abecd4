// The debugger command `backtrace`: prints the frames of the stopped evaluation.
#pragma once

#include "debug/DebugCommand.hpp"

class BacktraceCommand : public DebugCommand {
public:
  BacktraceCommand();
  ~BacktraceCommand() override;

  void execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) override;
};
