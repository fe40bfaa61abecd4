// The debugger commands `break` and `tbreak`.
#include "BreakCommand.hpp"

#include "CommandSupport.hpp"

#include <vantor/debug/BaseInteractiveDebugger.hpp>

#include <cctype>
#include <iostream>

using debug_commands::readNumber;

// Turns the optional argument into a file, line and column and sets a breakpoint there. The first
// pattern is tried for a leading file name; the second serves when there is none, and the file
// then comes from the current frame. Both helpers print their own message on failure, so `execute`
// simply returns.
const char* const BreakCommand::BREAK_REGEX_1 = "([^:0-9][^:]*)(:([0-9]+)(:([0-9]+))?)?";
const char* const BreakCommand::BREAK_REGEX_2 = "([0-9]+)(:([0-9]+))?";

namespace {

// A line or column of 0 stands for one not given.
struct Position {
  std::string file;
  unsigned int line = 0;
  unsigned int column = 0;
};

/// The current frame's place; false (after the message) when stopped nowhere.
bool currentPosition(const BaseInteractiveDebugger& debugger, Position& at) {
  if (debugger.isQueryRunning() && debugger.currentFrameLocation(at.file, at.line, at.column)) return true;
  std::cerr << "No query execution in progress." << std::endl;
  return false;
}

/// The place a specification names; a line without a file is in the
/// current frame's file. False (after the message) when there is none.
bool specifiedPosition(const BaseInteractiveDebugger& debugger, const std::string& spec, Position& at) {
  // For `a.xq:12:3` groups 1, 3 and 5 are `a.xq`, `12` and `3`; groups 2 and 4 hold the parts with
  // their colons. For `12:3` the file is empty, and the second pattern gives the line and column.
  std::string file = BaseInteractiveDebugger::regexFind(BreakCommand::BREAK_REGEX_1, spec, 1);
  std::string lineText;
  std::string columnText;
  if (!file.empty()) {
    lineText = BaseInteractiveDebugger::regexFind(BreakCommand::BREAK_REGEX_1, spec, 3);
    columnText = BaseInteractiveDebugger::regexFind(BreakCommand::BREAK_REGEX_1, spec, 5);
  } else {
    lineText = BaseInteractiveDebugger::regexFind(BreakCommand::BREAK_REGEX_2, spec, 1);
    columnText = BaseInteractiveDebugger::regexFind(BreakCommand::BREAK_REGEX_2, spec, 3);
    // A frame is needed only here: a specification that names its file works before the query
    // runs.
    if (!lineText.empty()) {
      Position frame;
      if (!currentPosition(debugger, frame)) return false;
      file = frame.file;
    }
  }
  at.file = file;
  at.line = lineText.empty() ? 0 : readNumber(lineText);
  at.column = columnText.empty() ? 0 : readNumber(columnText);
  if (at.line != 0) return true;
  std::cerr << "Breakpoint not recognized: " << spec << std::endl;
  return false;
}

}  // namespace

BreakCommand::BreakCommand()
  : DebugCommand("break", "tbreak", "Sets a break point",
                 "Usage: break [file:line:column]\n"
                 "Usage: tbreak [file:line:column]\n"
                 "tbreak sets a temporary break point, which becomes disabled when it is\n"
                 "reached.\n"
                 "Without arguments a break point is set at the position of the current\n"
                 "stack frame. An argument is parsed for file, line and column\n"
                 "information, separated by colons. When the file name is absent, the\n"
                 "file of the current stack frame is used. The column may be left absent\n"
                 "to break at any sub-expression on the line.") {}

BreakCommand::~BreakCommand() = default;

void BreakCommand::execute(std::vector<std::string>& arguments, BaseInteractiveDebugger& debugger) {
  // A count of 0 is refused, so an empty line does not set the breakpoint again, and
  // `arguments[0]` below exists.
  if (!checkArguments(arguments, {1, 2})) return;
  // The first letter is enough to tell `tbreak` from `break`, even when shortened: `tb` is
  // temporary, `b` is not.
  const bool temporary = std::tolower(static_cast<unsigned char>(arguments[0][0])) == 't';
  Position at;
  if (arguments.size() == 1 ? !currentPosition(debugger, at) : !specifiedPosition(debugger, arguments[1], at)) return;
  const unsigned int number = debugger.setBreakPoint(at.file, at.line, at.column, temporary);
  std::cout << "Breakpoint #" << number << " set at " << at.file << ":" << at.line << ":" << at.column << std::endl;
}
