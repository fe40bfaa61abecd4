// The result listener that compares a run with the known errors of the previous one and keeps that list up to date.
#pragma once

#include <vantor/harness/TestSuiteResultListener.hpp>

#include <functional>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

/// Stands in front of another listener: failures of cases marked "skip" or
/// "pass" reach it as skips or passes, every other verdict unchanged. A
/// failure of a case without an entry is an unexpected failure; a known
/// error whose case passes (every report for it a pass) is an unexpected
/// pass and leaves the list. A known error that fails another way than its
/// entry says is a changed failure; one that now crashes or times out fails
/// the run like an unexpected failure.
class KnownErrorChecker : public TestSuiteResultListener {
public:
  struct Error {
    /// "result failure", "no error failure", "error failure", "crash",
    /// "time-out" or "inspect".
    std::string reason;
    std::string comment;
    /// "skip", "pass", or anything else (usually empty) to record the failure.
    std::string action;
  };

  /// `wrapped` is not owned and must outlive the checker.
  explicit KnownErrorChecker(TestSuiteResultListener* wrapped);
  ~KnownErrorChecker() override;

  /// Adds the entries of a known-errors file; false, with a message on
  /// standard output, when it cannot be read or is not well-formed (entries
  /// read before the problem are kept).
  bool loadErrors(const std::string& fileName);
  /// Marks the entries loaded so far whose comment `keep` refuses: a
  /// failure or inspection of their case reports and records its own
  /// comment instead. Entries whose case is not reported keep theirs.
  void refreshComments(const std::function<bool(const std::string& comment)>& keep);
  /// Writes the known errors through a temporary file renamed over
  /// `fileName`; false when it cannot be written.
  bool saveErrors(const std::string& fileName) const;
  /// The unexpected failures and passes and the changed failures, on
  /// standard output; true when no case failed unexpectedly and no known
  /// error began to crash or time out.
  bool printReport() const;
  bool printReport(std::ostream& out) const;

  void reportVersion(const std::string& version, bool isUpdateSuite) override;
  void startTestGroup(const std::string& name) override;
  void endTestGroup() override;
  void reportPass(const TestCase& testCase, const std::string& comment) override;
  void reportInspect(const TestCase& testCase, const std::string& actualResult,
                     const std::vector<std::string>& expectedResults, const std::string& comment) override;
  void reportSkip(const TestCase& testCase, const std::string& reason) override;
  void reportFail(const TestCase& testCase, const std::string& actualResult,
                  const std::vector<std::string>& expectedResults, const std::string& comment) override;
  void reportFailNoError(const TestCase& testCase, const std::string& actualResult,
                         const std::string& comment) override;
  void reportFailUnexpectedError(const TestCase& testCase, const std::string& unexpectedError,
                                 const std::string& comment) override;
  void reportAbort(const TestCase& testCase, Abort how, const std::string& why) override;
  bool isSkippedTest(const std::string& testName) const override;

  /// A known error that failed in this run another way than its entry said.
  struct Change {
    std::string name;
    std::string from;
    std::string to;
  };

  const std::map<std::string, Error>& getErrors() const { return errors; }
  const std::map<std::string, Error>& getPasses() const { return passes; }
  const std::vector<std::string>& getFailures() const { return failures; }
  /// In report order, each case once.
  const std::vector<Change>& getChanges() const { return changes; }
  /// The changed failures that are crashes or time-outs.
  std::size_t getNewAborts() const;

private:
  enum class Outcome { Reported, Replaced };
  /// The entry's "skip" and "pass" actions; `comment` becomes the entry's comment when it has one.
  Outcome applyAction(const TestCase& testCase, std::string& comment);
  bool restorePassed(const std::string& name);
  /// Records a failure of this run; the entry is created when missing.
  void recordFailure(const TestCase& testCase, const char* reason, const std::string& comment);
  /// The rule shared by the three failure reports; `forward` passes the verdict on with the comment to report.
  void failure(const TestCase& testCase, const std::string& comment, const char* reason,
               const std::function<void(const std::string&)>& forward);

  TestSuiteResultListener* wrapped;
  std::map<std::string, Error> errors;
  std::map<std::string, Error> passes;
  std::vector<std::string> failures;
  /// Cases with a failure or inspection in this run: a later pass of another state does not undo it.
  std::set<std::string> failedInRun;
  /// Entries whose comment gives way to the one reported.
  std::set<std::string> refreshed;
  /// The reason of each entry as loaded, which a failure of this run is compared with.
  std::map<std::string, std::string> listed;
  std::vector<Change> changes;
};
