// A result listener that counts verdicts by group and collects the reasons of skips, for the summary of a run.
#pragma once

#include <vantor/harness/TestSuiteResultListener.hpp>

#include <cstddef>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

/// Counts each case once by name, under its outermost group and under the
/// first two groups of its path; a case counts as passed only while every
/// report for it passed (the states of an update case), and as skipped when
/// its first report was a skip.
class SuiteSummary : public TestSuiteResultListener {
public:
  struct Counts {
    std::size_t total = 0;
    std::size_t passed = 0;
    std::size_t failed = 0;
    std::size_t skipped = 0;
    std::size_t inspected = 0;
    /// passed / (total - skipped - inspected), as a percentage; 0 when
    /// nothing ran. A case to inspect is judged by a person, not the run.
    double passRate() const;
  };

  SuiteSummary();
  ~SuiteSummary() override;

  /// Counts by outermost group ("A") and by the first two groups ("A/B").
  const std::map<std::string, Counts>& getGroups() const { return groups_; }
  Counts getTotals() const;
  /// Skip reason to the groups it skipped cases of, with their counts.
  const std::map<std::string, std::map<std::string, std::size_t>>& getSkips() const { return skips_; }

  /// The table of pass rates by outermost group in catalog order, each
  /// followed by its inner groups unless it has more than `innerRows` of
  /// them; then the skips by reason and group.
  void print(std::ostream& out, std::size_t innerRows = 12) const;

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

private:
  enum Status { Passed, Skipped, Inspected, Failed };
  struct Record {
    std::string outer;
    std::string inner;
    Status status;
  };
  void count(const TestCase& testCase, Status status);
  static std::size_t& counter(Counts& counts, Status status);
  static void add(Counts& counts, Status status, Status replaced, bool isNew);
  std::string groupKey(std::size_t depth) const;

  std::vector<std::string> path_;
  /// Outermost groups in the order they were first counted.
  std::vector<std::string> outerGroups_;
  std::map<std::string, Record> cases_;
  std::map<std::string, Counts> groups_;
  std::map<std::string, std::map<std::string, std::size_t>> skips_;
};
