// The catalog pass of the suite driver: queues each case to run, skips what this engine cannot run.
#pragma once

#include <vantor/harness/CatalogTestRunner.hpp>
#include <vantor/harness/TestCase.hpp>
#include <vantor/simple-api/Vantor.hpp>

#include <cstddef>
#include <string>
#include <vector>

class CaseRecorder;
class VantorConfiguration;

/// Reads the catalog into a list of jobs: its listener is a recorder that
/// keeps the place of each job among the other verdicts, so the outcomes,
/// computed afterwards, are reported in catalog order by `report`. Cases
/// needing XSLT or the static typing feature are skipped, and so is a case
/// whose expected result is missing from the suite, that needs what the
/// update suite's groups mark as unsupported here, or a full-text feature
/// or source this engine does not build, unless it accepts the error the
/// engine raises for it (not applicable). Each state of an update case is a job of its own: it runs
/// in a scratch directory of copies after the states before it in time
/// order, so jobs stay independent.
class XQTSRunner : public CatalogTestRunner {
public:
  struct Job {
    TestCase testCase;
    TestCaseInputs inputs;
    /// The job of the case's first state (the job itself when it is no state).
    std::size_t firstState;
  };

  /// `recorder` and `configuration` are not owned and must outlive the
  /// runner; a null configuration runs the cases on the default store.
  explicit XQTSRunner(CaseRecorder* recorder, VantorConfiguration* configuration = nullptr);
  ~XQTSRunner() override;

  const std::vector<Job>& getJobs() const { return jobs; }
  /// Evaluates job `index` with the engine.
  TestOutcome evaluateJob(std::size_t index);
  /// Replays the catalog pass to `target` (not owned), `outcomes[i]` being
  /// the outcome of job i; the runner reports to `target` from then on.
  void report(TestSuiteResultListener* target, const std::vector<TestOutcome>& outcomes);

protected:
  TestOutcome evaluate(const TestCase& testCase, const TestCaseInputs& inputs) override;
  std::string unsupportedReason(const TestCase& testCase) const override;
  void runCase(const TestCase& testCase, const TestCaseInputs& inputs) override;

private:
  bool isUpdateSuite() const;
  bool isFullTextSuite() const;
  /// The language bits the suite's queries are compiled with.
  Vantor::Language language() const;
  TestOutcome evaluateState(std::size_t index);

  CaseRecorder* recorder;
  VantorConfiguration* configuration;
  std::vector<Job> jobs;
};
