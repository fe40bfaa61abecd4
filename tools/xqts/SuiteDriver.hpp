// One run of the suite driver: the catalog pass, the workers, the reports and the known errors.
#pragma once

#include <iosfwd>

struct DriverOptions;

/// Reads the catalog, evaluates the selected cases in workers, reports them
/// in catalog order to the console report, the summary, the XML report and
/// the known-errors checker, and writes the files the options name. Lines
/// on the run (progress, totals, the summary, unexpected failures and
/// passes) go to `out`; problems with files to `err`. The result is the
/// program's exit status: 0 when no case failed (no case outside the known
/// errors, when they are given), 1 when one did, 2 when a file could not be
/// read or written.
int runSuite(const DriverOptions& options, std::ostream& out, std::ostream& err);
