// A result listener that keeps the calls of a catalog pass in order, with places for outcomes that come later.
#pragma once

#include <vantor/harness/TestSuiteResultListener.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

/// Stands in for the real listeners while the catalog is read, so that
/// cases evaluated afterwards (in other processes) are reported in catalog
/// order among the groups, skips and bad tests around them.
class CaseRecorder : public TestSuiteResultListener {
public:
  /// `skips` answers `isSkippedTest` (typically the known-errors checker);
  /// not owned, may be null.
  explicit CaseRecorder(const TestSuiteResultListener* skips);
  ~CaseRecorder() override;

  /// Verdicts on cases for which `selected` is false are dropped from then
  /// on: the catalog reader reports a case whose query file is missing
  /// itself, whatever the runner's filters say.
  void setSelection(std::function<bool(const TestCase&)> selected);
  /// Marks the place of job `index` among the recorded calls.
  void addJob(std::size_t index);
  /// Makes every recorded call on `listener` in order, and calls `job` with
  /// the index of each job at its place.
  void replay(TestSuiteResultListener& listener, const std::function<void(std::size_t)>& job) const;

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
  bool isSkippedTest(const std::string& testName) const override;

private:
  struct Step {
    /// Empty for the place of a job.
    std::function<void(TestSuiteResultListener&)> call;
    std::size_t job;
  };
  void record(std::function<void(TestSuiteResultListener&)> call);
  void recordVerdict(const TestCase& testCase, std::function<void(TestSuiteResultListener&)> call);

  const TestSuiteResultListener* skips_;
  std::function<bool(const TestCase&)> selected_;
  std::vector<Step> steps_;
};
