// Whole runs of the driver over a small catalog: verdicts in catalog order, reports, known errors and filters.
#include "SuiteDriver.hpp"

#include "DriverOptions.hpp"

#include <vantor/harness/KnownErrorChecker.hpp>

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vt {
namespace {

// Reads the whole file at once. A file that cannot be opened gives an empty string, not an error,
// so a missing report shows up as a failed comparison.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test gets its own scratch directory and a set of options that it adjusts before calling
// run(). Reports and known-errors files go into that directory, while the catalogs are read from
// the test data.
class SuiteDriverTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the real name over the six X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/vantor-xqts-test-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    directory = name;
    options.catalog = dataPath("xqts/XQTSCatalog.xml");
    // With two workers cases may finish out of order, which gives the checks on catalog order
    // something to prove.
    options.jobs = 2;
    options.timeLimit = 1;
    // The runaway case must meet the processor-time limit however busy the machine is.
    options.wallLimit = 120;
    options.consoleReport = file("console.txt");
  }
  void TearDown() override { std::filesystem::remove_all(directory); }

  std::string file(const char* name) const { return directory + "/" + name; }

  // Empties both streams first, so a test that runs the driver twice sees only the latest output.
  // The status is 0 when no failure is unexpected, 1 when some are, and 2 when an input file
  // cannot be used.
  int run() {
    out.str("");
    err.str("");
    return runSuite(options, out, err);
  }

  // Replaces the list in the scratch directory. The reason "x" is a marker: an entry that still
  // has it afterwards was not refreshed by a run. Comments go into the XML unescaped, so they must
  // not contain quotes, ampersands or angle brackets. The stream closes on return, before the
  // driver reads the file.
  void writeKnownErrors(const std::vector<std::pair<const char*, const char*>>& entries) {
    std::ofstream known(file("known.xml"));
    known << "<errors>\n";
    for (const auto& [id, comment] : entries)
      known << "  <error id=\"" << id << "\" reason=\"x\" comment=\"" << comment << "\"/>\n";
    known << "</errors>\n";
  }

  /// Each entry of a known-errors file as "id: reason: comment", in id order; empty when it cannot be read.
  static std::vector<std::string> savedEntries(const std::string& path) {
    // The checker serves only as a reader here, so it has no listener behind it.
    KnownErrorChecker written(nullptr);
    std::vector<std::string> entries;
    if (!written.loadErrors(path)) return entries;
    for (const auto& [name, entry] : written.getErrors())
      entries.push_back(name + ": " + entry.reason + ": " + entry.comment);
    return entries;
  }

  std::string directory;
  DriverOptions options;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(SuiteDriverTest, ReportsEveryCaseInCatalogOrderAndListsItsFailuresWithReasons) {
  options.xmlReport = file("report.xml");
  options.writeKnownErrors = file("written.xml");
  options.summary = true;
  // Without a list of known errors every failure is unexpected, hence status 1.
  EXPECT_EQ(run(), 1);
  // The 17 cases are 10 + 4 + 2 + 1. The rate leaves out the skipped cases and the one to inspect:
  // 10 of 14 is 71.43%.
  EXPECT_NE(out.str().find("XQTS: 17 Tests, 10 passed, 4 failed, 2 skipped, 1 for inspection (71.43% of the cases run, "
                           "those for inspection apart)"),
            std::string::npos)
      << out.str();
  // The case to inspect is counted apart, out of the rate as the skips are.
  EXPECT_TRUE(std::regex_search(out.str(), std::regex("\n  Main +16 +10 +4 +1 +1 +71\\.4%\n"))) << out.str();
  // Skipped cases are grouped by reason and then counted by test group; the two skips here have
  // different reasons and groups.
  EXPECT_NE(out.str().find("  the static typing feature is not supported:\n    Optional/StaticTyping: 1\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("  not applicable: the expected result is missing from the suite:\n    Main: 1\n"),
            std::string::npos)
      << out.str();

  // The XML report keeps catalog order although the cases ran in two processes.
  const std::string report = readFile(file("report.xml"));
  const std::regex line("<test-case name=\"([^\"]*)\" result=\"([^\"]*)\"");
  std::vector<std::string> verdicts;
  // Matches come in the order of the text, so the verdicts keep the order of the report. A
  // default-made iterator marks the end.
  for (auto match = std::sregex_iterator(report.begin(), report.end(), line); match != std::sregex_iterator(); ++match)
    verdicts.push_back((*match)[1].str() + " " + (*match)[2].str());
  const std::vector<std::string> expected = {
      "context-path pass",
      "nodes-and-values pass",
      "expected-error pass",
      "collections pass",
      "document-variable pass",
      "uri-variables pass",
      "module-import pass",
      "input-query pass",
      "schema-import pass",
      "typed-source pass",
      "wrong-result fail",
      "unexpected-error fail",
      "runaway fail",
      "to-inspect cannot tell",
      "missing-query fail",
      "missing-expected not applicable",
      "static-typing not applicable",
  };
  EXPECT_EQ(verdicts, expected);
  // One character stands for each case: a dot for a pass, ! for a failure, a comma for one to
  // inspect and ^ for a skip. The sixteen after "Main:" match the first sixteen verdicts above.
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(readFile(file("console.txt")).rfind("Main: ..........!!!,!^\nOptional: \n  StaticTyping: ^\n", 0), 0u)
      << readFile(file("console.txt"));

  const std::vector<std::string> entries = savedEntries(file("written.xml"));
  // Four failures and the case to inspect; passes and skips get no entry. The assertion must stop
  // the test here, as the lines below index the entries.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].rfind("missing-query: result failure: Bad test! Query not found: file://", 0), 0u) << entries[0];
  // The suite's location is left out, so the file reads the same on every machine.
  EXPECT_EQ(entries[0].find(dataPath("xqts")), std::string::npos) << entries[0];
  EXPECT_EQ(entries[1], "runaway: result failure: Killed: the case exceeded the time limit of 1 s");
  EXPECT_EQ(entries[2], "to-inspect: inspect: differs from the expected result; a person must judge it");
  EXPECT_EQ(entries[3].rfind("unexpected-error: error failure: ", 0), 0u) << entries[3];
  // Only the error code is fixed, so the wording of the message may change without breaking the
  // test.
  EXPECT_NE(entries[3].find("[err:FORG0001]"), std::string::npos) << entries[3];
  EXPECT_EQ(entries[4], "wrong-result: result failure: wrong result: 2");
}

TEST_F(SuiteDriverTest, OnlyFailuresOutsideTheKnownErrorsFailTheRun) {
  options.knownErrors = file("known.xml");
  writeKnownErrors(
      {{"missing-query", "bad"}, {"runaway", "slow"}, {"unexpected-error", "cast"}, {"wrong-result", "sum"}});
  // The case to inspect, with no entry, fails nothing.
  EXPECT_EQ(run(), 0) << out.str();
  // All four failing cases are listed, so none counts as unexpected and the status is 0 although
  // they still fail.
  EXPECT_NE(out.str().find("XQTS known errors: 0 unexpected failures, 0 unexpected passes"), std::string::npos)
      << out.str();

  // A regression fails the run; a case that now passes is only reported.
  writeKnownErrors(
      {{"missing-query", "bad"}, {"runaway", "slow"}, {"unexpected-error", "cast"}, {"context-path", "x"}});
  // The new list drops wrong-result, which fails, and adds context-path, which passes. That gives
  // one surprise each way, and only the first makes the status 1.
  EXPECT_EQ(run(), 1);
  EXPECT_NE(out.str().find("1 unexpected failures:\n\twrong-result\n1 unexpected passes:\n\tcontext-path\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("XQTS known errors: 1 unexpected failures, 1 unexpected passes"), std::string::npos);
}

TEST_F(SuiteDriverTest, AnUpdateKeepsTheCommentsThatGiveAReasonWhileTheirCasesFail) {
  options.knownErrors = file("known.xml");
  // Reading and writing the same path with refreshAccounts set is what --update asks for.
  options.writeKnownErrors = options.knownErrors;
  options.refreshAccounts = true;
  // A comment that opens with "design:" or "fault:" gives a reason and survives while its case
  // still fails. The plain comment of runaway is replaced by the new account. The entry for
  // context-path goes because the case passes, and gone-case stays because no case of that name
  // ran.
  writeKnownErrors({{"wrong-result", "fault: the adder; mend it"},
                    {"unexpected-error", "design: casts are strict"},
                    {"runaway", "an old account"},
                    {"to-inspect", "design: a person judges it"},
                    {"context-path", "fault: fixed since"},
                    {"gone-case", "an account no run replaces"}});
  // missing-query has no entry; gone-case no case.
  EXPECT_EQ(run(), 1);
  // The run is judged against the list as it was read, so missing-query still counts as unexpected
  // although the update adds it.
  EXPECT_NE(out.str().find("1 unexpected failures:\n\tmissing-query\n1 unexpected passes:\n\tcontext-path\n"),
            std::string::npos)
      << out.str();
  // The tally is of the list as written: design is unexpected-error and to-inspect, fault is
  // wrong-result, and unclassified is missing-query, runaway and gone-case. The dropped fault of
  // context-path is not counted.
  EXPECT_NE(out.str().find("XQTS known errors by reason: 2 design, 0 not-built, 1 fault, 3 unclassified; 1 of the "
                           "entries are cases to inspect\n"),
            std::string::npos)
      << out.str();

  const std::vector<std::string> entries = savedEntries(file("known.xml"));
  // Six entries went in; context-path left and missing-query joined.
  ASSERT_EQ(entries.size(), 6u);
  // The marker "x" is still there, so the entry was carried over whole. The entries below have a
  // new reason even where the comment was kept.
  EXPECT_EQ(entries[0], "gone-case: x: an account no run replaces");
  EXPECT_EQ(entries[1].rfind("missing-query: result failure: Bad test! Query not found: ", 0), 0u) << entries[1];
  EXPECT_EQ(entries[2], "runaway: result failure: Killed: the case exceeded the time limit of 1 s");
  EXPECT_EQ(entries[3], "to-inspect: inspect: design: a person judges it");
  EXPECT_EQ(entries[4], "unexpected-error: error failure: design: casts are strict");
  EXPECT_EQ(entries[5], "wrong-result: result failure: fault: the adder; mend it");

  // The written list is the next run's.
  options.refreshAccounts = false;
  // With no path to write to, the second run only reads the list. It now covers all four failures.
  options.writeKnownErrors.clear();
  EXPECT_EQ(run(), 0) << out.str();
}

TEST_F(SuiteDriverTest, FiltersPickCasesByNameOrGroupAndRunInProcess) {
  // The first filter is a pattern for case names, the second names a group. They add up: a case is
  // run if either one picks it.
  options.filters = {"wrong-*", "StaticTyping"};
  // Zero jobs means no worker processes. The filters leave out the runaway case.
  options.jobs = 0;
  EXPECT_EQ(run(), 1);
  // Cases that were filtered out are not counted at all, not even as skipped: the total is 2, not
  // 17.
  EXPECT_NE(out.str().find("XQTS: 2 Tests, 0 passed, 1 failed, 1 skipped"), std::string::npos) << out.str();
  EXPECT_EQ(readFile(file("console.txt")).rfind("Main: !\nOptional: \n  StaticTyping: ^\n****", 0), 0u)
      << readFile(file("console.txt"));
}

TEST_F(SuiteDriverTest, UpdateCasesRunStateByStateOverCopiesOfTheirDocuments) {
  options.catalog = dataPath("xquts/XQUTSCatalog.xml");
  options.summary = true;
  // Taken before the run, to be compared with the file afterwards.
  const std::string document = readFile(dataPath("xquts/TestSources/doc.xml"));
  EXPECT_EQ(run(), 0) << readFile(file("console.txt"));
  // Both states of the first case are judged; the put target is bound inside the scratch directory.
  EXPECT_NE(out.str().find("XQTS: 3 Tests, 2 passed, 0 failed, 1 skipped"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("not applicable: the group is for processors with another choice of optional features"),
            std::string::npos)
      << out.str();
  // The updates must have changed copies only: the source document reads the same, and no put
  // target has appeared beside it.
  EXPECT_EQ(readFile(dataPath("xquts/TestSources/doc.xml")), document);
  EXPECT_FALSE(std::filesystem::exists(dataPath("xquts/TestSources/put-target.xml")));
}

TEST_F(SuiteDriverTest, FilesThatCannotBeUsedEndTheRunWithStatusTwo) {
  // The scratch directory starts empty, so this name cannot exist.
  options.catalog = file("missing.xml");
  EXPECT_EQ(run(), 2);
  EXPECT_NE(err.str().find("cannot read the catalog"), std::string::npos) << err.str();

  // The catalog is good again, so the missing list is the only thing left to stop the run. As
  // run() empties the error stream, the message checked next cannot be left over from the first
  // run.
  options.catalog = dataPath("xqts/XQTSCatalog.xml");
  options.knownErrors = file("missing.xml");
  EXPECT_EQ(run(), 2);
  EXPECT_NE(err.str().find("cannot read the known errors"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace vt
