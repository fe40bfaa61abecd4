// Default behaviour of the result-listener interface.
#include <vantor/harness/TestSuiteResultListener.hpp>

// Supplies do-nothing answers for a listener: versions are ignored, no test is skipped, and an
// abort is passed on as a failure.
TestSuiteResultListener::~TestSuiteResultListener() = default;

void TestSuiteResultListener::reportVersion(const std::string&, bool) {}

void TestSuiteResultListener::reportAbort(const TestCase& testCase, Abort, const std::string& why) {
  reportFail(testCase, "", {}, why);
}

bool TestSuiteResultListener::isSkippedTest(const std::string&) const {
  return false;
}
