// The W3C XQuery Test Suite read in place: the whole catalog, and every expected result compared with itself.
#include <vantor/harness/CatalogTestRunner.hpp>

#include <vantor/harness/TestCase.hpp>
#include <vantor/harness/TestSuiteParser.hpp>
#include <vantor/harness/TestSuiteResultListener.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Counts groups and verdicts and keeps every verdict other than a pass or a skip.
class CountingListener : public TestSuiteResultListener {
public:
  // Reads a complete test suite catalog without running any query, to check the reader and the
  // comparison methods against real data. The parser hands each case to a runner that feeds the
  // expected results and error codes back in as if they were the outcome, and the listener counts
  // the verdicts. A comparison that does not pass therefore points at a method that rejects its
  // own expected text, or at a missing file. The test is skipped unless an environment variable
  // names a directory holding the catalog.
  void startTestGroup(const std::string&) override { ++groups; }
  void endTestGroup() override {}
  void reportPass(const TestCase&, const std::string&) override { ++passes; }
  void reportInspect(const TestCase& testCase, const std::string&, const std::vector<std::string>&,
                     const std::string& comment) override {
    others.push_back("inspect " + testCase.name + " " + comment);
  }
  void reportSkip(const TestCase&, const std::string&) override { ++skips; }
  void reportFail(const TestCase& testCase, const std::string&, const std::vector<std::string>&,
                  const std::string& comment) override {
    others.push_back("fail " + testCase.name + " " + comment);
  }
  void reportFailNoError(const TestCase& testCase, const std::string&, const std::string&) override {
    others.push_back("no-error " + testCase.name);
  }
  void reportFailUnexpectedError(const TestCase& testCase, const std::string&, const std::string&) override {
    others.push_back("error " + testCase.name);
  }

  int groups = 0;
  int passes = 0;
  int skips = 0;
  std::vector<std::string> others;
};

// Compares each expected result with its own text under its method, and each expected code with an error carrying it.
class SelfComparingRunner : public CatalogTestRunner {
public:
  using CatalogTestRunner::CatalogTestRunner;

  int cases = 0;
  int comparisons = 0;
  std::map<std::string, int> methods;

protected:
  TestOutcome evaluate(const TestCase& testCase, const TestCaseInputs&) override {
    ++cases;
    for (const auto& [url, method] : testCase.outputFiles) {
      ++methods[method];
      TestCase single = testCase;
      // A case passes as soon as one of its outputs matches, so each output is tried alone;
      // otherwise a match on one could hide a mismatch on another.
      single.outputFiles = {{url, method}};
      std::string expected;
      // The return value can be ignored: for a missing file testResults fails to find it too and
      // reports a bad test, which the listener records.
      readExpectedResult(url, expected);
      ++comparisons;
      testResults(single, expected);
    }
    for (const std::string& code : testCase.expectedErrors) {
      ++comparisons;
      // The code is wrapped in the "[err:...]" form in which testErrors looks for it.
      testErrors(testCase, "Failed [err:" + code + "]");
    }
    // The case itself ends as a skip, on top of the verdicts from the comparisons, which is why
    // skips must equal cases below.
    return {TestOutcome::Skip, ""};
  }
};

std::string suiteDirectory() {
  const char* directory = std::getenv("VANTOR_XQTS_DIR");
  // An unset variable becomes an empty string, since building a string from a null pointer is
  // undefined.
  return directory != nullptr ? directory : "";
}

TEST(XQTSCatalog, ReadsEveryCaseAndEveryExpectedResultFitsItsMethod) {
  const std::string directory = suiteDirectory();
  if (directory.empty() || !std::filesystem::exists(directory + "/XQTSCatalog.xml"))
    GTEST_SKIP() << "the W3C XQuery Test Suite is not at VANTOR_XQTS_DIR";
  CountingListener listener;
  SelfComparingRunner runner(&listener);
  TestSuiteParser parser(directory + "/XQTSCatalog.xml", &runner);
  parser.run();

  EXPECT_EQ(runner.cases, 19426);
  EXPECT_EQ(listener.skips, 19426);
  EXPECT_EQ(listener.groups, 672);
  // These counts are per expected output, not per case, and add up to 15901; the remaining
  // comparisons come from error codes.
  EXPECT_EQ(runner.methods, (std::map<std::string, int>{
                                {"Fragment", 1901}, {"Ignore", 11}, {"Inspect", 47}, {"Text", 12752}, {"XML", 1190}}));
  // The published suite lacks one expected file; every other comparison passes.
  const std::string missing = "fail Constr-cont-document-3 Bad test! Expected result not found: ";
  std::string unexpected;
  int missingFiles = 0;
  for (const std::string& other : listener.others) {
    if (other.rfind(missing, 0) == 0)
      ++missingFiles;
    else
      unexpected += other + "\n";
  }
  // Exactly one is demanded, so a second absent file in a damaged copy of the suite fails the test
  // as well.
  EXPECT_EQ(missingFiles, 1);
  EXPECT_EQ(unexpected, "");
  // The one missing file accounts for the single comparison without a pass.
  EXPECT_EQ(listener.passes, runner.comparisons - 1);
}

}  // namespace
