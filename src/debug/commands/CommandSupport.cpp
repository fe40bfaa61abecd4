// Argument numbers and the switches shared by several debugger commands.
#include "CommandSupport.hpp"

#include "debug/DebugCommand.hpp"

#include <cstdlib>
#include <iostream>

namespace debug_commands {

unsigned int readNumber(const std::string& text) {
  // strtol, unlike atoi, is defined for any text; an int is what atoi gives.
  return static_cast<unsigned int>(static_cast<int>(std::strtol(text.c_str(), nullptr, 10)));
}

void changeBreakPoint(const std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger,
                      bool (BaseInteractiveDebugger::*change)(unsigned int)) {
  if (!DebugCommand::checkArguments(arguments, {2})) return;
  if (!(debugger.*change)(readNumber(arguments[1])))
    std::cerr << "Invalid break point number: " << arguments[1] << std::endl;
}

void switchMode(const std::vector<std::string>& arguments, const char* label, const std::function<void(bool)>& set) {
  if (!DebugCommand::checkArguments(arguments, {2})) return;
  const bool on = arguments[1] == "on";
  set(on);
  std::cout << label << (on ? " on" : " off") << std::endl;
}

}  // namespace debug_commands
