// Verdicts passed on to several listeners.
#include "ListenerTee.hpp"

#include <vantor/harness/TestCase.hpp>

#include <utility>

// Fans each verdict out to a list of listeners by calling the same method on each of them with
// unchanged arguments. The calls are made one after another in list order, so an exception from
// one listener keeps the later ones from hearing of that event. The pointers are stored as given
// and used without a null test, so they must be valid for as long as the tee is called. The
// question about skipped tests is the exception to plain forwarding, as it combines the answers
// into one.
ListenerTee::ListenerTee(std::vector<TestSuiteResultListener*> listeners) : listeners_(std::move(listeners)) {}

ListenerTee::~ListenerTee() = default;

void ListenerTee::reportVersion(const std::string& version, bool isUpdateSuite) {
  for (TestSuiteResultListener* l : listeners_) l->reportVersion(version, isUpdateSuite);
}

void ListenerTee::startTestGroup(const std::string& name) {
  for (TestSuiteResultListener* l : listeners_) l->startTestGroup(name);
}

void ListenerTee::endTestGroup() {
  for (TestSuiteResultListener* l : listeners_) l->endTestGroup();
}

void ListenerTee::reportPass(const TestCase& testCase, const std::string& comment) {
  for (TestSuiteResultListener* l : listeners_) l->reportPass(testCase, comment);
}

void ListenerTee::reportInspect(const TestCase& testCase, const std::string& actualResult,
                                const std::vector<std::string>& expectedResults, const std::string& comment) {
  for (TestSuiteResultListener* l : listeners_) l->reportInspect(testCase, actualResult, expectedResults, comment);
}

void ListenerTee::reportSkip(const TestCase& testCase, const std::string& reason) {
  for (TestSuiteResultListener* l : listeners_) l->reportSkip(testCase, reason);
}

// ReasonAnnotator overrides this method and some of its neighbours and ends by calling them by
// their qualified names, so a change to the forwarding here reaches its verdicts too.
void ListenerTee::reportFail(const TestCase& testCase, const std::string& actualResult,
                             const std::vector<std::string>& expectedResults, const std::string& comment) {
  for (TestSuiteResultListener* l : listeners_) l->reportFail(testCase, actualResult, expectedResults, comment);
}

void ListenerTee::reportFailNoError(const TestCase& testCase, const std::string& actualResult,
                                    const std::string& comment) {
  for (TestSuiteResultListener* l : listeners_) l->reportFailNoError(testCase, actualResult, comment);
}

void ListenerTee::reportFailUnexpectedError(const TestCase& testCase, const std::string& unexpectedError,
                                            const std::string& comment) {
  for (TestSuiteResultListener* l : listeners_) l->reportFailUnexpectedError(testCase, unexpectedError, comment);
}

void ListenerTee::reportAbort(const TestCase& testCase, Abort how, const std::string& why) {
  for (TestSuiteResultListener* l : listeners_) l->reportAbort(testCase, how, why);
}

bool ListenerTee::isSkippedTest(const std::string& testName) const {
  // The first yes settles the answer and later listeners are not asked; with an empty list no test
  // counts as skipped.
  for (const TestSuiteResultListener* l : listeners_)
    if (l->isSkippedTest(testName)) return true;
  return false;
}
