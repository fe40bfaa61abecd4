// The result listener for interactive runs: group lines with progress marks, totals and an account of failures.
#pragma once

#include <vantor/harness/TestSuiteResultListener.hpp>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <sstream>
#include <string>

/// Counts each case once by name (the states of an update case make one
/// case, passed only while all of them passed). Progress goes to `out` as it
/// comes; `printReport` writes the totals to `out` and the collected account
/// of failures and inspections to `err`.
class ConsoleResultListener : public TestSuiteResultListener {
public:
  /// The streams default to standard output and standard error; they are not owned.
  ConsoleResultListener();
  ConsoleResultListener(std::ostream& out, std::ostream& err);
  ~ConsoleResultListener() override;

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

  /// Appends the description of the case (inputs, outputs, query) to the account.
  void testCaseToErrorStream(const TestCase& testCase);

  /// True when no case failed.
  bool printReport() const;

  std::uint32_t getTotal() const { return total; }
  std::uint32_t getPassed() const { return passed; }
  std::uint32_t getSkipped() const { return skipped; }
  std::uint32_t getInspected() const { return inspected; }
  std::uint32_t getFailed() const { return total - (skipped + passed) - inspected; }

private:
  void count(const TestCase& testCase, char status, std::uint32_t* counter, char progress);
  /// The account of one failure or inspection; `expectedResults` is null for the reports without them.
  void writeAccount(const TestCase& testCase, bool inspection, const char* resultTitle, const std::string& result,
                    const std::vector<std::string>* expectedResults, const std::string& comment);

  std::string groupPath;
  std::map<std::string, char> statusByName;
  std::uint32_t total;
  std::uint32_t passed;
  std::uint32_t skipped;
  std::uint32_t inspected;
  std::int32_t depth;
  bool lineOpen;
  std::ostringstream errorStream;
  std::ostream& out;
  std::ostream& err;
};
