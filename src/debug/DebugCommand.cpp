// Command matching and the checks every command starts with.
#include "DebugCommand.hpp"

#include <vantor/debug/BaseInteractiveDebugger.hpp>

#include <algorithm>
#include <cctype>
#include <iostream>

// Lets users shorten command words and gives commands shared checks that print the reason to
// std::cerr before returning false.
DebugCommand::~DebugCommand() = default;

// Accepts any non-empty prefix, ignoring case: "CONT" matches "continue", "continued" does not.
bool DebugCommand::matches(const std::string& word, const std::string& name) {
  if (word.empty() || word.size() > name.size()) return false;
  return std::equal(word.begin(), word.end(), name.begin(), [](char a, char b) {
    // std::tolower is undefined for negative values, hence the casts.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

bool DebugCommand::matches(const std::string& word) const {
  return matches(word, getCommandName()) || matches(word, getCommandNameCompat());
}

// The counts are exact alternatives, not a range.
bool DebugCommand::checkArguments(const std::vector<std::string>& arguments,
                                  std::initializer_list<std::size_t> counts) {
  if (std::find(counts.begin(), counts.end(), arguments.size()) != counts.end()) return true;
  std::cerr << "Wrong number of arguments" << std::endl;
  return false;
}

bool DebugCommand::checkRunning(const BaseInteractiveDebugger& debugger) {
  if (debugger.isQueryRunning()) return true;
  std::cerr << "No query execution in progress." << std::endl;
  return false;
}
