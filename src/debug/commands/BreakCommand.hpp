// The debugger commands `break` and `tbreak`: a breakpoint at the current
// frame or at a file, line and column.
#pragma once

#include "debug/DebugCommand.hpp"

class BreakCommand : public DebugCommand {
public:
  /// File, then an optional line, then an optional column.
  static const char* const BREAK_REGEX_1;
  /// Line, then an optional column.
  static const char* const BREAK_REGEX_2;

  BreakCommand();
  ~BreakCommand() override;

  /// Temporary when the word typed is `tbreak` or a prefix of it.
  void execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) override;
};
