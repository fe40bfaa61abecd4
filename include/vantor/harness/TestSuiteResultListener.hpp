// The interface through which the harness reports the verdict on each test case.
#pragma once

#include <string>
#include <vector>

struct TestCase;

/// Receives verdicts in catalog order. Several reports may arrive for one
/// `name`: one per state of an update test case.
class TestSuiteResultListener {
public:
  virtual ~TestSuiteResultListener();

  virtual void reportVersion(const std::string& version, bool isUpdateSuite);
  virtual void startTestGroup(const std::string& name) = 0;
  virtual void endTestGroup() = 0;

  virtual void reportPass(const TestCase& testCase, const std::string& comment) = 0;
  /// The result needs inspection by a person.
  virtual void reportInspect(const TestCase& testCase, const std::string& actualResult,
                             const std::vector<std::string>& expectedResults, const std::string& comment) = 0;
  virtual void reportSkip(const TestCase& testCase, const std::string& reason) = 0;
  /// The result did not match any expected result.
  virtual void reportFail(const TestCase& testCase, const std::string& actualResult,
                          const std::vector<std::string>& expectedResults, const std::string& comment) = 0;
  /// An error was expected and a result came.
  virtual void reportFailNoError(const TestCase& testCase, const std::string& actualResult,
                                 const std::string& comment) = 0;
  /// An error came that was not expected.
  virtual void reportFailUnexpectedError(const TestCase& testCase, const std::string& unexpectedError,
                                         const std::string& comment) = 0;
  /// How a case that gave neither a result nor an error ended.
  enum class Abort { Crash, TimeOut };
  /// The case crashed or was stopped at its time limit; `why` says what
  /// happened. By default a failure without a result, commented with `why`.
  virtual void reportAbort(const TestCase& testCase, Abort how, const std::string& why);

  /// Whether the runner shall leave the case out (and report it skipped).
  virtual bool isSkippedTest(const std::string& testName) const;
};
