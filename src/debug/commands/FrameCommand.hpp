// The debugger command `frame`: moves the current frame along the chain of frames.
#pragma once

#include "debug/DebugCommand.hpp"

class FrameCommand : public DebugCommand {
public:
  FrameCommand();
  ~FrameCommand() override;

  void execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) override;
};
