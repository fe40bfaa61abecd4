// The debugger command `lazy`: switches lazy evaluation on or off.
#pragma once

#include "debug/DebugCommand.hpp"

class LazyCommand : public DebugCommand {
public:
  LazyCommand();
  ~LazyCommand() override;

  void execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) override;
};
