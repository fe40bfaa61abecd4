// The debugger command `continue`: lets the stopped evaluation go on.
#pragma once

#include "debug/DebugCommand.hpp"

class ContinueCommand : public DebugCommand {
public:
  ContinueCommand();
  ~ContinueCommand() override;

  void execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) override;
};
