// The debugger command `optimizeFocus`: switches focus optimisations on or off.
#pragma once

#include "debug/DebugCommand.hpp"

class FocusOptimizationsCommand : public DebugCommand {
public:
  FocusOptimizationsCommand();
  ~FocusOptimizationsCommand() override;

  void execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) override;
};
