// The debugger command `help`: the summary of every command, or the help of
// the commands a word names.
#pragma once

#include "debug/DebugCommand.hpp"

#include <memory>

class HelpCommand : public DebugCommand {
public:
  /// `commands` is the debugger's table (not owned), this command included.
  explicit HelpCommand(const std::vector<std::unique_ptr<DebugCommand>>* commands);
  ~HelpCommand() override;

  void execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) override;

private:
  const std::vector<std::unique_ptr<DebugCommand>>* commands_;
};
