// The recorded calls of a catalog pass and their replay.
#include "CaseRecorder.hpp"

#include <vantor/harness/TestCase.hpp>

#include <utility>

// Calls made on this listener are stored as closures in one ordered list, and replay later makes
// them on another listener. Jobs sit in the same list as steps without a closure, so an outcome
// that arrives later is reported at its catalog position. The closures capture copies of their
// arguments, so the caller's test case and strings may be gone by the time of replay. Verdicts
// pass through the selection when they are recorded, while version and group calls are kept
// unconditionally.
CaseRecorder::CaseRecorder(const TestSuiteResultListener* skips) : skips_(skips) {}

CaseRecorder::~CaseRecorder() = default;

void CaseRecorder::record(std::function<void(TestSuiteResultListener&)> call) {
  steps_.push_back({std::move(call), 0});
}

// Affects only verdicts recorded after this call; steps already stored are not filtered again. An
// empty function accepts every case.
void CaseRecorder::setSelection(std::function<bool(const TestCase&)> selected) {
  selected_ = std::move(selected);
}

void CaseRecorder::recordVerdict(const TestCase& testCase, std::function<void(TestSuiteResultListener&)> call) {
  if (!selected_ || selected_(testCase)) record(std::move(call));
}

// The null function is what marks the step as a job, so index 0 is as valid as any other.
void CaseRecorder::addJob(std::size_t index) {
  steps_.push_back({nullptr, index});
}

// The steps are left in place, so the recording can be replayed again. The job callback runs
// synchronously, and the calls recorded after a job wait for it to return.
void CaseRecorder::replay(TestSuiteResultListener& listener, const std::function<void(std::size_t)>& job) const {
  for (const Step& step : steps_) {
    if (step.call)
      step.call(listener);
    else
      job(step.job);
  }
}

void CaseRecorder::reportVersion(const std::string& version, bool isUpdateSuite) {
  record([=](TestSuiteResultListener& l) { l.reportVersion(version, isUpdateSuite); });
}

// Recorded without the selection, so starts and ends of groups stay paired even when every verdict
// between them is dropped.
void CaseRecorder::startTestGroup(const std::string& name) {
  record([=](TestSuiteResultListener& l) { l.startTestGroup(name); });
}

void CaseRecorder::endTestGroup() {
  record([](TestSuiteResultListener& l) { l.endTestGroup(); });
}

void CaseRecorder::reportPass(const TestCase& testCase, const std::string& comment) {
  recordVerdict(testCase, [=](TestSuiteResultListener& l) { l.reportPass(testCase, comment); });
}

void CaseRecorder::reportInspect(const TestCase& testCase, const std::string& actualResult,
                                 const std::vector<std::string>& expectedResults, const std::string& comment) {
  recordVerdict(testCase,
                [=](TestSuiteResultListener& l) { l.reportInspect(testCase, actualResult, expectedResults, comment); });
}

void CaseRecorder::reportSkip(const TestCase& testCase, const std::string& reason) {
  recordVerdict(testCase, [=](TestSuiteResultListener& l) { l.reportSkip(testCase, reason); });
}

void CaseRecorder::reportFail(const TestCase& testCase, const std::string& actualResult,
                              const std::vector<std::string>& expectedResults, const std::string& comment) {
  recordVerdict(testCase,
                [=](TestSuiteResultListener& l) { l.reportFail(testCase, actualResult, expectedResults, comment); });
}

void CaseRecorder::reportFailNoError(const TestCase& testCase, const std::string& actualResult,
                                     const std::string& comment) {
  recordVerdict(testCase, [=](TestSuiteResultListener& l) { l.reportFailNoError(testCase, actualResult, comment); });
}

void CaseRecorder::reportFailUnexpectedError(const TestCase& testCase, const std::string& unexpectedError,
                                             const std::string& comment) {
  recordVerdict(testCase,
                [=](TestSuiteResultListener& l) { l.reportFailUnexpectedError(testCase, unexpectedError, comment); });
}

// Answered at once instead of being recorded, because the caller needs the result while the
// catalog is being read. Without a skips listener no test counts as skipped.
bool CaseRecorder::isSkippedTest(const std::string& testName) const {
  return skips_ != nullptr && skips_->isSkippedTest(testName);
}
