// Runs the built vantor program as a child process and collects what it
// printed and how it ended.
#pragma once

#include <string>
#include <vector>

/// How one run of the program ended.
struct ProgramRun {
  /// The exit status, or 128 + the signal's number when a signal ended it.
  int status = -1;
  std::string out;
  std::string err;
};

/// Runs the program at `program` with `args`, feeding it `input` on standard
/// input. When `interruptOnError` is not empty, SIGINT is sent once, as soon
/// as standard error contains that text.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                      const std::string& interruptOnError = "");
