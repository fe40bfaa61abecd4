// The debugger command `next`: runs on to the end of the current expression.
#pragma once

#include "debug/DebugCommand.hpp"

class NextCommand : public DebugCommand {
public:
  NextCommand();
  ~NextCommand() override;

  void execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) override;
};
