// One run of the suite driver over a catalog.
#include "SuiteDriver.hpp"

#include "CaseRecorder.hpp"
#include "DriverOptions.hpp"
#include "KnownErrorReasons.hpp"
#include "ListenerTee.hpp"
#include "ReasonAnnotator.hpp"
#include "SuiteSummary.hpp"
#include "WorkerPool.hpp"
#include "XQTSRunner.hpp"

#include <vantor/harness/ConsoleResultListener.hpp>
#include <vantor/harness/KnownErrorChecker.hpp>
#include <vantor/harness/TestSuiteParser.hpp>
#include <vantor/harness/XMLReportResultListener.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/xerces/XercesConfiguration.hpp>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Measured on a steady clock, so a change of the system time during a run does not distort it.
double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

/// The absolute path of `path`, or `path` itself when it cannot be resolved.
std::string absolutePath(const std::string& path) {
  // realpath needs room for PATH_MAX bytes when it is given a buffer.
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// Keeps the final slash: "/a/b/catalog.xml" gives "/a/b/". Without a slash the result is empty,
// which ReasonAnnotator takes as nothing to leave out.
std::string directoryOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void describeImplementation(XMLReportResultListener& report) {
  report.setImplementation("Vantor", "0.1.0", "XQuery 1.0/3.0 and XPath 2.0/3.0 over Xerces-C");
  report.setOrganization("Vantor developers", "");
  report.setTestRun("", "Run by vantor-xqts");
  report.addImplementationDefinedItem("implicitTimezone", "-05:00");
  report.addFeature("Minimal Conformance", true);
  report.addFeature("Schema Import", true);
  report.addFeature("Static Typing", false);
  report.addFeature("Module", true);
}

/// Writes through a temporary file renamed over `path`, so a failed write leaves the old report.
bool writeXMLReport(const XMLReportResultListener& report, const std::string& path) {
  // The temporary file lies beside the target because a rename cannot cross from one file system
  // to another.
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    report.printReport(out);
    // Closing flushes what is still buffered, so an error such as a full disk shows in the stream
    // state tested next, before the old report is replaced.
    out.close();
    if (!out) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

std::string fixed(double value, int digits) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(digits) << value;
  return text.str();
}

void printProgress(std::ostream& out, std::size_t done, std::size_t total, Clock::time_point start) {
  // About ten lines a run.
  const std::size_t step = total < 10 ? 1 : total / 10;
  // With 1005 cases the step is 100, giving lines at 100, 200 and so on up to 1000, and the second
  // test adds the one at 1005. Below ten cases the step is 1, since total / 10 would be zero and
  // could not divide.
  if (done % step != 0 && done != total) return;
  out << "[xqts] " << done << "/" << total << " cases evaluated (" << fixed(secondsSince(start), 0) << " s)"
      << std::endl;
}

}  // namespace

// Works in phases: set up the listeners, read the catalog, evaluate the jobs in workers, report
// all outcomes, then write files and choose the exit status. A final verdict goes from the runner
// through the annotator to the checker, and from there to the tee, which serves the console, the
// summary and, if asked for, the XML report. These objects point to one another without owning, so
// each is declared after the ones it points to and is destroyed before them.
int runSuite(const DriverOptions& options, std::ostream& out, std::ostream& err) {
  // Declared first so that it is destroyed last, after the parser, the runner and the listeners
  // below.
  const Vantor library;
  const std::string catalog = absolutePath(options.catalog);
  if (::access(catalog.c_str(), R_OK) != 0) {
    err << "vantor-xqts: cannot read the catalog " << options.catalog << "\n";
    return 2;
  }

  std::unique_ptr<std::ofstream> consoleFile;
  if (!options.consoleReport.empty()) {
    // Opened before any case is evaluated, so a path that cannot be written ends the run at once
    // and not after all the work.
    consoleFile = std::make_unique<std::ofstream>(options.consoleReport, std::ios::trunc);
    if (!*consoleFile) {
      err << "vantor-xqts: cannot write " << options.consoleReport << "\n";
      return 2;
    }
  }
  ConsoleResultListener console(consoleFile ? *consoleFile : out, consoleFile ? *consoleFile : err);
  XMLReportResultListener xmlReport;
  describeImplementation(xmlReport);
  SuiteSummary summary;
  std::vector<TestSuiteResultListener*> listeners{&console, &summary};
  if (!options.xmlReport.empty()) listeners.push_back(&xmlReport);
  ListenerTee tee(listeners);
  KnownErrorChecker checker(&tee);
  // The list must be loaded before its comments are refreshed and before the first verdict reaches
  // the checker.
  if (!options.knownErrors.empty() && !checker.loadErrors(options.knownErrors)) {
    err << "vantor-xqts: cannot read the known errors in " << options.knownErrors << "\n";
    return 2;
  }
  // A comment that gives no reason word is only an earlier run's account, which this run's replaces.
  if (options.refreshAccounts)
    checker.refreshComments([](const std::string& comment) { return !reasonWord(comment).empty(); });
  // Stands in front of the checker, so that the checker receives the one-line reasons. The catalog
  // path was made absolute above, so its directory can match the full locations found in messages.
  ReasonAnnotator annotator(&checker, directoryOf(catalog));

  const Clock::time_point start = Clock::now();
  CaseRecorder recorder(&checker);
  XercesConfiguration domStore;
  XQTSRunner runner(&recorder, options.store == "dom" ? &domStore : nullptr);
  // Filters have to be in place before the parser runs, because the parser feeds the runner as it
  // reads and the number of jobs is taken right afterwards.
  for (const std::string& pattern : options.filters) runner.addFilter(pattern);
  TestSuiteParser parser(catalog, &runner);
  parser.run();
  const std::size_t jobCount = runner.getJobs().size();
  out << "[xqts] " << catalog << ": " << jobCount << " cases to evaluate in " << options.jobs
      << " workers (catalog read in " << fixed(secondsSince(start), 1) << " s)" << std::endl;

  WorkerPool::Limits limits;
  limits.workers = options.jobs;
  limits.seconds = options.timeLimit;
  // Without a wall limit of its own a case gets four times the time limit: 30 seconds give 120.
  limits.wallSeconds = options.wallLimit > 0 ? options.wallLimit : 4 * options.timeLimit;
  // The shift turns MiB into bytes, 512 becoming 536870912; the cast comes first so that the shift
  // is done in std::size_t.
  limits.memoryBytes = static_cast<std::size_t>(options.memoryLimitMiB) << 20;
  // Fresh workers now and then keep what the engine caches or leaks from piling up.
  limits.jobsPerWorker = 1000;
  std::vector<TestOutcome> outcomes;
  try {
    // Jobs are known to the pool only by their index, from 0 to jobCount - 1, which evaluateJob
    // maps back to a case. If the workers cannot be run, the function returns before any report or
    // known-errors file is written.
    outcomes = WorkerPool(limits).run(
        jobCount, [&](std::size_t index) { return runner.evaluateJob(index); },
        [&](std::size_t done, std::size_t total) { printProgress(out, done, total, start); });
  } catch (const std::system_error& e) {
    err << "vantor-xqts: cannot run the workers: " << e.what() << "\n";
    return 2;
  }
  // Feeds the listeners with the outcomes of the whole run, so it must come before the reports,
  // the totals and the saving of known errors below.
  runner.report(&annotator, outcomes);
  out << "[xqts] run finished in " << fixed(secondsSince(start), 1) << " s" << std::endl;

  const bool noFailure = console.printReport();
  // The full report went to the file in this case, so `out` gets the totals in one line.
  if (consoleFile) {
    consoleFile->flush();
    out << "XQTS: " << console.getTotal() << " Tests, " << console.getPassed() << " passed, " << console.getFailed()
        << " failed, " << console.getSkipped() << " skipped, " << console.getInspected() << " for inspection ("
        << fixed(summary.getTotals().passRate(), 2) << "% of the cases run, those for inspection apart)\n";
  }
  if (options.summary) summary.print(out);
  out.flush();

  // A failed write is noted but does not end the function, so the other file is still written and
  // the known-errors report still printed. Status 2 then takes precedence over the verdict of the
  // cases.
  int status = 0;
  if (!options.xmlReport.empty() && !writeXMLReport(xmlReport, options.xmlReport)) {
    err << "vantor-xqts: cannot write " << options.xmlReport << "\n";
    status = 2;
  }
  if (!options.writeKnownErrors.empty() && !checker.saveErrors(options.writeKnownErrors)) {
    err << "vantor-xqts: cannot write " << options.writeKnownErrors << "\n";
    status = 2;
  }
  // Without a known-errors list any failure decides the status. With one, the checker's answer
  // decides instead, so a run whose failures are all in the list can still end with 0.
  if (options.knownErrors.empty()) return status != 0 ? status : (noFailure ? 0 : 1);
  const bool noSurprise = checker.printReport(out);
  out << "XQTS known errors: " << checker.getFailures().size() << " unexpected failures, " << checker.getPasses().size()
      << " unexpected passes" << std::endl;
  printReasonCounts(out, countReasons(checker.getErrors()));
  return status != 0 ? status : (noSurprise ? 0 : 1);
}
