// Default behaviour of the result-listener interface.
#include <vantor/harness/TestSuiteResultListener.hpp>

TestSuiteResultListener::~TestSuiteResultListener() = default;

void TestSuiteResultListener::reportVersion(const std::string&, bool) {}

bool TestSuiteResultListener::isSkippedTest(const std::string&) const {
  return false;
}
