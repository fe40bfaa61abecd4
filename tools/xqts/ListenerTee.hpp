// A result listener that passes every verdict on to several listeners.
#pragma once

#include <vantor/harness/TestSuiteResultListener.hpp>

#include <string>
#include <vector>

/// Forwards every call to each listener in order (none owned); a case is
/// skipped when any of them says so.
class ListenerTee : public TestSuiteResultListener {
public:
  explicit ListenerTee(std::vector<TestSuiteResultListener*> listeners);
  ~ListenerTee() override;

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

private:
  std::vector<TestSuiteResultListener*> listeners_;
};
