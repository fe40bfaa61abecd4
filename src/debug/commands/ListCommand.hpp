// The debugger command `list`: prints the query text around the current frame.
#pragma once

#include "debug/DebugCommand.hpp"

class ListCommand : public DebugCommand {
public:
  ListCommand();
  ~ListCommand() override;

  void execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) override;
};
