// The runner base of drivers: a case's ids resolved to URLs, filters, skips, and the verdict on each outcome.
#include <vantor/harness/CatalogTestRunner.hpp>

#include "harness/HarnessTestSupport.hpp"
#include "harness/RecordingListener.hpp"

#include <vantor/harness/TestCase.hpp>
#include <vantor/harness/TestSuiteParser.hpp>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Answers each case with a scripted outcome (a result "" by default) and keeps the inputs it was given.
class ScriptedDriver : public CatalogTestRunner {
public:
  using CatalogTestRunner::CatalogTestRunner;

  // Keyed by case name; fill it before the catalog is parsed, because evaluate looks the outcome
  // up while the parse is under way.
  std::map<std::string, TestOutcome> outcomes;
  // An entry here shows that the case got as far as evaluate, which the skip test counts on.
  std::map<std::string, TestCaseInputs> inputs;
  // Reasons by case name; a case without an entry gets the base class's answer.
  std::map<std::string, std::string> unsupported;

protected:
  TestOutcome evaluate(const TestCase& testCase, const TestCaseInputs& caseInputs) override {
    // Stored before the outcome is looked up, so a case scripted to fail or time out leaves its
    // inputs behind too.
    inputs[testCase.name] = caseInputs;
    const auto outcome = outcomes.find(testCase.name);
    return outcome != outcomes.end() ? outcome->second : TestOutcome{TestOutcome::Result, ""};
  }
  std::string unsupportedReason(const TestCase& testCase) const override {
    const auto reason = unsupported.find(testCase.name);
    // Falling back to the base keeps its own checks at work for cases that are not scripted.
    return reason != unsupported.end() ? reason->second : CatalogTestRunner::unsupportedReason(testCase);
  }
};

class CatalogTestRunnerTest : public ::testing::Test {
protected:
  // Parses the catalog with the driver as the parser's receiver, so groups and cases reach the
  // listener during parser.run(). Outcomes, skips and reasons have to be set before this call.
  void run() {
    vt::CapturedStream out(std::cout);
    TestSuiteParser parser(vt::harnessDataPath("xqts/catalog.xml"), &driver);
    parser.run();
  }
  static std::string url(const std::string& relative) { return vt::fileURL(vt::harnessDataPath(relative)); }

  vt::RecordingListener listener;
  // Declared after the listener because it is built with the listener's address; members are
  // destroyed in reverse order, so the listener also outlives it.
  ScriptedDriver driver{&listener};
};

TEST_F(CatalogTestRunnerTest, ResolvesIdsToURLs) {
  run();
  // Stops the test if the case never reached evaluate; the operator[] on the next line would
  // otherwise quietly add empty inputs and blur the cause.
  ASSERT_EQ(driver.inputs.count("full"), 1u);
  const TestCaseInputs& inputs = driver.inputs["full"];
  const std::string doc1 = url("xqts/TestSources/doc1.xml");
  const std::string typed = url("xqts/TestSources/typed.xml");
  // A collection has no file of its own, so its id becomes a URI with a fixed prefix. The same URI
  // must turn up as the variable's value and as the key of the document list.
  const std::string collection = "urn:x-test-suite:collection:coll";
  EXPECT_EQ(inputs.contextItem, doc1);
  EXPECT_EQ(inputs.documentVariables, (std::map<std::string, std::string>{{"input-context", doc1}, {"second", typed}}));
  EXPECT_EQ(inputs.uriVariables, (std::map<std::string, std::string>{{"uri", collection}}));
  EXPECT_EQ(inputs.collections, (std::map<std::string, std::vector<std::string>>{{collection, {doc1, typed}}}));
  EXPECT_TRUE(inputs.hasDefaultCollection);
  EXPECT_EQ(inputs.defaultCollection, (std::vector<std::string>{doc1, typed}));
  // The comparison is exact, so the double slash between the directory URL and the file name is
  // part of the expected value.
  EXPECT_EQ(inputs.queryVariables,
            (std::map<std::string, std::string>{{"x", url("xqts/Queries/XQuery/Inner") + "//value.xq"}}));
  EXPECT_EQ(inputs.modules, (std::map<std::string, std::vector<std::string>>{
                                {"http://example.com/lib", {url("xqts/TestSources/lib.xq")}}}));
  EXPECT_EQ(inputs.documentSchemas, (std::map<std::string, std::string>{{typed, url("xqts/TestSources/types.xsd")}}));
  // Schema locations are asked of the driver, not of one case's inputs, and map a namespace to a
  // list of URLs.
  EXPECT_EQ(driver.getSchemaLocations(), (std::map<std::string, std::vector<std::string>>{
                                             {"http://example.com/types", {url("xqts/TestSources/types.xsd")}}}));
  EXPECT_EQ(driver.getCatalogNamespace(), "http://www.w3.org/2005/02/query-test-XQTSCatalog");

  // A case that names no inputs must not inherit those of "full", which ran before it on the same
  // driver.
  const TestCaseInputs& bare = driver.inputs["with-extension"];
  EXPECT_TRUE(bare.contextItem.empty());
  EXPECT_FALSE(bare.hasDefaultCollection);
  EXPECT_TRUE(bare.documentVariables.empty());
}

// Scripts one outcome of a different kind for each of three cases. "upper-extension" is not
// scripted: it fails because its query file is not found. The error code given to "with-extension"
// is reported as an error here, while the same code lets "full" pass in the filter test.
TEST_F(CatalogTestRunnerTest, OutcomesBecomeVerdicts) {
  driver.outcomes["full"] = {TestOutcome::TimeOut, "time limit of 5 s exceeded"};
  driver.outcomes["with-extension"] = {TestOutcome::Error, "boom [err:FOER0000]"};
  driver.outcomes["ignore"] = {TestOutcome::Result, "<any/>"};
  run();
  // The reported path has both .XQ and .xq after the case name.
  const std::string missing = url("xqts/Queries/XQuery/Inner") + "//full.XQ.xq";
  const std::vector<std::string> expected = {
      "version 1.0.3",
      "start Outer",
      "start Inner",
      "time-out full : time limit of 5 s exceeded",
      "end",
      "error with-extension [boom [err:FOER0000]]",
      "fail upper-extension [] : Bad test! Query not found: " + missing,
      "pass ignore",
      "end",
  };
  EXPECT_EQ(listener.calls, expected);
}

// Covers three ways to skip: the listener lists "full", the driver gives a reason for "ignore",
// and evaluate itself returns Skip for "with-extension".
TEST_F(CatalogTestRunnerTest, SkipsBeforeEvaluating) {
  listener.skipped = {"full"};
  driver.unsupported["ignore"] = "needs the update facility";
  driver.outcomes["with-extension"] = {TestOutcome::Skip, "left out by the driver"};
  run();
  // The one entry is "with-extension". The other two skips come before evaluate, and
  // "upper-extension" fails earlier for want of its query.
  EXPECT_EQ(driver.inputs.size(), 1u);
  // Calls 0 to 2 are the version line and the starts of Outer and Inner, so "full" is call 3.
  // Inner's end is 4, and the failing "upper-extension" is 6.
  EXPECT_EQ(listener.calls[3], "skip full : listed as skipped");
  EXPECT_EQ(listener.calls[5], "skip with-extension : left out by the driver");
  EXPECT_EQ(listener.calls[7], "skip ignore : needs the update facility");
}

// A pattern may match a case or a group. A matching group brings in all below it, and enclosing
// groups are still reported: "Inner" gives the start and end of Outer as well. A pattern that
// matches nothing leaves no group lines either.
TEST_F(CatalogTestRunnerTest, FiltersSelectCasesAndTheirGroups) {
  struct FilterCase {
    std::vector<std::string> patterns;
    std::vector<std::string> reports;  // without the version line and the reader's own failure
  };
  const FilterCase cases[] = {
      {{"Inner"}, {"start Outer", "start Inner", "pass full", "end", "end"}},
      {{"with-*", "ignore"}, {"start Outer", "pass with-extension", "pass ignore", "end"}},
      {{"Outer"}, {"start Outer", "start Inner", "pass full", "end", "pass with-extension", "pass ignore", "end"}},
      {{"nothing"}, {}},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.patterns.front());
    // A new listener and driver for each row, since filters added to a shared driver would pile
    // up.
    vt::RecordingListener filteredListener;
    ScriptedDriver filtered(&filteredListener);
    filtered.outcomes["full"] = {TestOutcome::Error, "[err:FOER0000]"};
    for (const std::string& pattern : c.patterns) filtered.addFilter(pattern);
    {
      // The block limits the life of the capture and the parser to the parse itself; both are gone
      // before the reports are compared.
      vt::CapturedStream out(std::cout);
      TestSuiteParser parser(vt::harnessDataPath("xqts/catalog.xml"), &filtered);
      parser.run();
    }
    std::vector<std::string> reports;
    for (const std::string& call : filteredListener.calls)
      if (call.rfind("version", 0) != 0 && call.rfind("fail upper-extension", 0) != 0) reports.push_back(call);
    EXPECT_EQ(reports, c.reports);
  }
}

// The catalog is run first, so the ids are looked up by a driver that has already read one. The
// cases are then handed straight to executeTestCase without a parser.
TEST_F(CatalogTestRunnerTest, UnknownIdsMakeABadTest) {
  run();
  listener.calls.clear();
  struct UnknownCase {
    const char* what;
    TestCase testCase;
    const char* comment;
  };
  TestCase source, uri, collection, module;
  source.name = "source";
  // The key is the variable's name and the value is the id to look up; "nope" is the id that must
  // fail.
  source.inputFiles["v"] = "nope";
  uri.name = "uri";
  uri.inputURIs["v"] = "nope";
  collection.name = "collection";
  collection.defaultCollection = "nope";
  module.name = "module";
  module.modules = {{"http://example.com/lib", "nope"}};
  const UnknownCase cases[] = {
      {"input file", source, "Bad test! Unknown source: nope"},
      {"input URI", uri, "Bad test! Unknown collection: nope"},
      {"default collection", collection, "Bad test! Unknown collection: nope"},
      {"module", module, "Bad test! Unknown module: nope"},
  };
  for (const UnknownCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared per row, because the check below expects exactly one call.
    listener.calls.clear();
    driver.executeTestCase(c.testCase);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"fail " + c.testCase.name + " [] : " + c.comment});
  }
}

}  // namespace
