// The debugger command `frame`.
#include "FrameCommand.hpp"

#include "CommandSupport.hpp"

#include <vantor/debug/BaseInteractiveDebugger.hpp>

#include <iostream>

using namespace debug_commands;

// Moves to the frame with the given number and, when the debugger accepts it, prints that frame
// with no extra lines of context.
FrameCommand::FrameCommand()
  : DebugCommand("frame", "", "Changes the current frame",
    "Usage: frame <number>\nFrames are number from 0 - the currently executing frame.") {}

FrameCommand::~FrameCommand() = default;

void FrameCommand::execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) {
  if (!checkArguments(arguments, {2})) return;
  // The size check above guarantees that arguments[1] exists, both here and in the error message.
  if (debugger.changeFrame(readNumber(arguments[1])))
    debugger.outputCurrentFrame(0);
  else
    std::cerr << "Invalid frame number: " << arguments[1] << std::endl;
}
