// The debugger command `help`.
#include "HelpCommand.hpp"

#include <vantor/debug/BaseInteractiveDebugger.hpp>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>

// Prints either an aligned summary of the whole command table or the full help of the commands
// that match one word.
HelpCommand::HelpCommand(const std::vector<std::unique_ptr<DebugCommand>>* commands)
  : DebugCommand("help", "?", "Print help information.  Use 'help commandName' for extended help",
                 "Usage: help [commmand]\nIf no command is specified, help prints a summary of the\ncommands available."),
    commands_(commands) {}

HelpCommand::~HelpCommand() = default;

void HelpCommand::execute(std::vector<std::string>& arguments, BaseInteractiveDebugger&) {
  if (!checkArguments(arguments, {0, 1, 2})) return;
  if (arguments.size() < 2) {
    // The width starts at 4 and grows to the longest name, so the padding below can't go negative:
    // with a longest name of 13 letters, `run` gets 10 spaces.
    std::size_t width = 4;
    for (const std::unique_ptr<DebugCommand>& command : *commands_) width = std::max(width, std::strlen(command->getCommandName()));
    std::cout << "\nCommand Summary\n---------------\n\n";
    for (const std::unique_ptr<DebugCommand>& command : *commands_) {
      const std::string name = command->getCommandName();
      std::cout << name << std::string(width - name.size(), ' ') << " - " << command->getBriefHelp() << "\n";
    }
    std::cout << std::flush;
    return;
  }
  bool found = false;
  // The loop goes on after a match, so a word that several commands accept prints the help of
  // each; the error appears only when none matched.
  for (const std::unique_ptr<DebugCommand>& command : *commands_) {
    if (!command->matches(arguments[1])) continue;
    found = true;
    std::cout << "\n"
              << command->getCommandName() << " -- " << command->getBriefHelp() << "\n\n"
              << command->getMoreHelp() << std::endl;
  }
  if (!found) std::cerr << "Unknown command: " << arguments[1] << std::endl;
}
