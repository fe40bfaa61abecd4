// The debugger command `query`: evaluates an expression inside the current frame.
#pragma once

#include "debug/DebugCommand.hpp"

class QueryCommand : public DebugCommand {
public:
  QueryCommand();
  ~QueryCommand() override;

  void execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) override;
};
