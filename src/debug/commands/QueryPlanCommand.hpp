// The debugger command `queryplan`: prints the query plan at the current frame.
#pragma once

#include "debug/DebugCommand.hpp"

class QueryPlanCommand : public DebugCommand {
public:
  QueryPlanCommand();
  ~QueryPlanCommand() override;

  void execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) override;
};
