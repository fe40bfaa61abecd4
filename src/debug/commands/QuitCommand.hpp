// The debugger command `quit`: ends the debugger.
#pragma once

#include "debug/DebugCommand.hpp"

class QuitCommand : public DebugCommand {
public:
  QuitCommand();
  ~QuitCommand() override;

  void execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) override;
};
