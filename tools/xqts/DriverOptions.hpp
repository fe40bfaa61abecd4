// The command line of the suite driver.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

struct DriverOptions {
  std::string catalog;
  std::vector<std::string> filters;
  /// Worker processes; 0 evaluates in the driver's own process, without limits.
  unsigned int jobs = 1;
  /// Processor seconds a case may use in its worker: well above the
  /// slowest cases of the sanitizer build (about half a minute).
  double timeLimit = 60;
  /// Wall-clock seconds a case may take, a backstop for one that waits
  /// rather than computes; 0 for four times `timeLimit`.
  double wallLimit = 0;
  unsigned long memoryLimitMiB = 2048;
  std::string knownErrors;
  std::string writeKnownErrors;
  /// Set by --update: comments of known errors that give no reason word
  /// are dropped on reading, so the run's own accounts replace them.
  bool refreshAccounts = false;
  std::string xmlReport;
  std::string consoleReport;
  /// The node store the cases run on: "compact" (the default) or "dom".
  std::string store = "compact";
  bool summary = false;
  bool help = false;
};

/// Reads the arguments after the program name into `options` (whose
/// defaults stand for what is not given); false with `problem` set for a
/// command line that cannot run.
bool parseDriverOptions(const std::vector<std::string>& arguments, DriverOptions& options, std::string& problem);

void printDriverUsage(std::ostream& out);
