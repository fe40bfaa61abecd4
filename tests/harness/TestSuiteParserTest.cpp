// The catalog reader on small catalogs of the three dialects: the calls the runner receives and the records it fills.
#include <vantor/harness/TestSuiteParser.hpp>

#include "harness/HarnessTestSupport.hpp"
#include "harness/RecordingListener.hpp"

#include <vantor/harness/TestCase.hpp>
#include <vantor/harness/TestSuiteRunner.hpp>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Records the reader's calls in order and keeps a copy of every record it is handed.
class RecordingRunner : public TestSuiteRunner {
public:
  // Runs the catalog reader over small fixture catalogs and records what it tells the runner and
  // the listener. The runner's overrides write each call as a line of text and keep the test
  // cases, so a test can check first the order of the calls and then the fields of each case.
  // Problems with a single case reach the listener as a failure, while a catalog that cannot be
  // read shows up on standard error. Expected URLs are made with the same conversion as the
  // reader's.
  explicit RecordingRunner(TestSuiteResultListener* listener) : TestSuiteRunner(listener) {}

  void extraElementFound(const std::string& elementName, const std::map<std::string, std::string>& attributes) override {
    std::string text = "extra " + elementName;
    // The map yields the attributes sorted by name, whatever their order in the catalog.
    for (const auto& [name, value] : attributes) text += " " + name + "=" + value;
    calls.push_back(text);
  }
  void registerSource(const std::string& id, const std::string& url, const std::string& schemaId) override {
    // A source without a schema leaves an empty last part, so its line ends in a space; the
    // expected lists keep that space.
    calls.push_back("source " + id + " " + url + " " + schemaId);
  }
  void registerSchema(const std::string& id, const std::string& url, const std::string& namespaceURI) override {
    calls.push_back("schema " + id + " " + url + " " + namespaceURI);
  }
  void registerModule(const std::string& id, const std::string& url) override {
    calls.push_back("module " + id + " " + url);
  }
  void openCollection(const std::string& id) override { calls.push_back("collection " + id); }
  void addToCollection(const std::string& collectionId, const std::string& documentId) override {
    calls.push_back("add " + collectionId + " " + documentId);
  }
  void beginTestGroup(const std::string& name) override { calls.push_back("begin " + name); }
  void finishTestGroup() override { calls.push_back("finish"); }
  void executeTestCase(const TestCase& testCase) override {
    calls.push_back("case " + testCase.name);
    // Keeps a copy, so the record can be examined after the parser is gone.
    cases.push_back(testCase);
  }
  void setCatalogNamespace(const std::string& namespaceURI) override { calls.push_back("namespace " + namespaceURI); }

  std::vector<std::string> calls;
  std::vector<TestCase> cases;
};

class TestSuiteParserTest : public ::testing::Test {
protected:
  void read(const std::string& catalog, const std::vector<std::string>& extraElements = {}) {
    TestSuiteParser parser(vt::harnessDataPath(catalog), &runner);
    // Names have to be registered before run, since the whole catalog is read within that call.
    for (const std::string& name : extraElements) parser.handleUnknownElement(name);
    parser.run();
  }
  // The URL of a fixture file as the reader writes it.
  static std::string url(const std::string& relative) { return vt::fileURL(vt::harnessDataPath(relative)); }

  vt::RecordingListener listener;
  RecordingRunner runner{&listener};
};

TEST(TestSuiteParserURL, CatalogPathBecomesFileURL) {
  // Backslashes become slashes and the space is escaped. The prefix already ends in a slash, so a
  // path that starts with one gives four in a row.
  EXPECT_EQ(TestSuiteParser::catalogURLText("C:\\suite dir\\Catalog.xml"), "file:///C:/suite%20dir/Catalog.xml");
  EXPECT_EQ(TestSuiteParser::catalogURLText("/suite/Catalog.xml"), "file:////suite/Catalog.xml");
}

TEST_F(TestSuiteParserTest, XQueryCatalogReachesRunnerInDocumentOrder) {
  // "source" is registered on purpose although the reader handles it: the sources must still
  // arrive as source calls, not as extra elements.
  read("xqts/catalog.xml", {"remark", "source"});
  const std::string ns = "http://www.w3.org/2005/02/query-test-XQTSCatalog";
  const std::vector<std::string> expected = {
      "namespace " + ns,
      "source doc1 " + url("xqts/TestSources/doc1.xml") + " ",
      "source typed " + url("xqts/TestSources/typed.xml") + " types",
      "schema types " + url("xqts/TestSources/types.xsd") + " http://example.com/types",
      "collection coll",
      "add coll doc1",
      "add coll typed",
      "module lib " + url("xqts/TestSources/lib"),
      // input-document outside a collection calls nothing; a registered name the reader handles stays its own.
      "extra remark kind=note level=2",
      "source late " + url("xqts/TestSources/late.xml") + " ",
      "begin Outer",
      "begin Inner",
      "case full",
      "finish",
      "case with-extension",
      "case ignore",
      "finish",
  };
  EXPECT_EQ(runner.calls, expected);
  // The missing query file never reaches the runner.
  const std::vector<std::string> reports = {
      "version 1.0.3",
      "fail upper-extension [] : Bad test! Query not found: " + url("xqts/Queries/XQuery/Inner") + "//full.XQ.xq",
  };
  // The suffix test is case-sensitive: "full.XQ" does not count as having the extension and
  // becomes "full.XQ.xq", which does not exist. The reader itself reports the case as failed.
  EXPECT_EQ(listener.calls, reports);
}

TEST_F(TestSuiteParserTest, XQueryCaseRecordHoldsInputsAndOutputs) {
  read("xqts/catalog.xml");
  // Three cases, not four, because the one whose query is missing is not handed on.
  ASSERT_EQ(runner.cases.size(), 3u);
  const TestCase& full = runner.cases[0];
  EXPECT_EQ(full.name, "full");
  EXPECT_EQ(full.description, "All inputs");
  EXPECT_FALSE(full.stateStep);
  EXPECT_FALSE(full.xslt);
  // Outside an update state the time is -1, which cannot be confused with the first state's 0.
  EXPECT_EQ(full.stateTime, -1);
  // URLs are compared as text, so the doubled slash is part of the expectation and must not be
  // tidied away.
  const std::string queryDir = url("xqts/Queries/XQuery/Inner") + "//";
  const std::string resultDir = url("xqts/ExpectedTestResults/Inner") + "//";
  EXPECT_EQ(full.queryURL, queryDir + "full.xq");
  // The bytes as they stand: no transcoding, no line-end changes.
  EXPECT_EQ(full.query, "(: \xc3\xa9 :)\r\n1 + 1\n");
  EXPECT_EQ(full.contextItem, "doc1");
  EXPECT_EQ(full.defaultCollection, "coll");
  // Files are bound by variable name to the id of a registered source, not to a path. The context
  // item's source appears here as well, under "input-context".
  EXPECT_EQ(full.inputFiles, (std::map<std::string, std::string>{{"input-context", "doc1"}, {"second", "typed"}}));
  EXPECT_EQ(full.inputURIs, (std::map<std::string, std::string>{{"uri", "coll"}}));
  // A variable computed by a query holds the URL of that query, with the extension added as for
  // the main one.
  EXPECT_EQ(full.inputQueries, (std::map<std::string, std::string>{{"x", queryDir + "value.xq"}}));
  // The output file with empty text adds nothing.
  EXPECT_EQ(full.outputFiles,
            (std::map<std::string, std::string>{{resultDir + "full-a.txt", "Text"}, {resultDir + "full-b.xml", "XML"}}));
  EXPECT_EQ(full.modules, (std::vector<std::pair<std::string, std::string>>{{"http://example.com/lib", "lib"}}));
  // The codes keep their catalog order, and the wildcard is stored like any other code.
  EXPECT_EQ(full.expectedErrors, (std::vector<std::string>{"FOER0000", "*"}));
  EXPECT_EQ(full.auxURIs,
            (std::vector<std::pair<std::string, std::string>>{{"stopwords", "sw"}, {"thesaurus", "thes"}}));

  // "full.xq" is not extended again, and a FilePath without its slash gets one.
  EXPECT_EQ(runner.cases[1].queryURL, url("xqts/Queries/XQuery/Inner") + "/full.xq");
  // Both cases reach the same file through differently written URLs, so the query text is the
  // same.
  EXPECT_EQ(runner.cases[1].query, full.query);
  EXPECT_TRUE(runner.cases[1].outputFiles.empty());
  EXPECT_TRUE(runner.cases[1].expectedErrors.empty());
  EXPECT_TRUE(runner.cases[1].auxURIs.empty());

  // An "Ignore" output names no file but is kept, so that a result is acceptable as well as the error.
  EXPECT_EQ(runner.cases[2].outputFiles, (std::map<std::string, std::string>{{"", "Ignore"}}));
  EXPECT_EQ(runner.cases[2].expectedErrors, (std::vector<std::string>{"FOAR0002"}));
}

TEST_F(TestSuiteParserTest, UpdateCatalogRunsEachStateAsACase) {
  read("xquts/catalog.xml");
  const std::vector<std::string> expected = {
      "namespace http://www.w3.org/2005/02/query-test-update",
      "begin Updates",
      "case three-states",
      "case three-states",
      "case three-states",
      "finish",
  };
  EXPECT_EQ(runner.calls, expected);
  // The "update" suffix shows that the reader told the listener which kind of suite it is.
  EXPECT_EQ(listener.calls, std::vector<std::string>{"version 1.0.0 update"});
  ASSERT_EQ(runner.cases.size(), 3u);
  const std::string queryDir = url("xquts/Queries/XQuery/U") + "//";
  const std::string resultDir = url("xquts/ExpectedTestResults/U") + "//";
  // The times are read as numbers, and the step from 1 to 12 shows that they need not be
  // consecutive.
  const std::vector<int> times = {0, 1, 12};
  // The second and third states share a query file; each state is still a case of its own.
  const std::vector<std::string> queries = {"s0.xq", "s1.xq", "s1.xq"};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TestCase& state = runner.cases[i];
    EXPECT_TRUE(state.stateStep);
    EXPECT_EQ(state.description, "Insert, then read back");
    EXPECT_EQ(state.stateTime, times[i]);
    EXPECT_EQ(state.queryURL, queryDir + queries[i]);
  }
  // Each state carries only its own inputs and outputs.
  EXPECT_EQ(runner.cases[0].inputFiles.size(), 1u);
  // The first state has an input and the second none, so nothing may be left over from the state
  // before.
  EXPECT_TRUE(runner.cases[1].inputFiles.empty());
  EXPECT_EQ(runner.cases[1].outputFiles, (std::map<std::string, std::string>{{resultDir + "s1.xml", "XML"}}));
  EXPECT_TRUE(runner.cases[2].outputFiles.empty());
  // An error expected by one state belongs to that state's record, which here has no outputs at
  // all.
  EXPECT_EQ(runner.cases[2].expectedErrors, std::vector<std::string>{"XUDY0027"});
}

TEST_F(TestSuiteParserTest, XSLTCatalogGroupsCasesByLetterPrefix) {
  // The group name is the run of letters at the start of the case name: "axes001" gives "axes".
  // Only neighbouring cases share a group, so "Copy" is opened a second time after "9lives" has
  // closed it.
  read("xslt/catalog.xml");
  // The schema of an XSLT catalog is ignored; a name starting with a digit closes the group and opens none.
  const std::vector<std::string> expected = {
      "namespace http://www.example.com/xslt-tests",
      "begin axes",
      "case axes001",
      "case axes002",
      "finish",
      "begin Copy",
      "case Copy001",
      "finish",
      "case 9lives",
      "begin Copy",
      "case Copy002",
      "finish",
  };
  EXPECT_EQ(runner.calls, expected);
  EXPECT_EQ(listener.calls, std::vector<std::string>{"version 2.0"});
  ASSERT_EQ(runner.cases.size(), 5u);
  const TestCase& axes = runner.cases[0];
  EXPECT_TRUE(axes.xslt);
  EXPECT_EQ(axes.queryURL, url("xslt/TestInputs/s.xsl"));
  EXPECT_EQ(axes.query, "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" version=\"2.0\"/>\n");
  // In this dialect the context item is the URL of the input document, where an XQuery case holds
  // the id of a source.
  EXPECT_EQ(axes.contextItem, url("xslt/TestInputs/axes/doc.xml"));
  // The initial template and the parameters are taken from the catalog into fields of their own.
  EXPECT_EQ(axes.templateName, "main");
  EXPECT_EQ(axes.params, (std::map<std::string, std::string>{{"p", "v"}}));
  EXPECT_EQ(axes.outputFiles, (std::map<std::string, std::string>{{url("xslt/ExpectedResults/axes/axes001.out"), "XML"}}));
  EXPECT_EQ(runner.cases[1].expectedErrors, std::vector<std::string>{"XTDE0640"});
}

TEST_F(TestSuiteParserTest, CatalogErrorsAreReportedAndReadingStops) {
  // The capture must be in place before reading starts, since the message is written while the
  // parser runs.
  vt::CapturedStream err(std::cerr);
  read("broken.xml");
  // Cases are handed over while the catalog is being read, so the one ahead of the fault has
  // already run. The namespace line ends after its space because this catalog has no namespace.
  EXPECT_EQ(runner.calls, (std::vector<std::string>{"namespace ", "case before"}));
  // rfind with position 0 can match only at the start, which makes this a test for the prefix.
  EXPECT_EQ(err.text().rfind("FATAL ERROR parsing catalog: ", 0), 0u) << err.text();
}

TEST_F(TestSuiteParserTest, MissingCatalogIsReported) {
  vt::CapturedStream err(std::cerr);
  read("no-such-catalog.xml");
  // Nothing was read, so not even the namespace or the version is announced.
  EXPECT_TRUE(runner.calls.empty());
  EXPECT_TRUE(listener.calls.empty());
  EXPECT_EQ(err.text().rfind("FATAL ERROR parsing catalog: ", 0), 0u) << err.text();
  // The message has to name the catalog, as the rest of its wording comes from the parser.
  EXPECT_NE(err.text().find("no-such-catalog.xml"), std::string::npos) << err.text();
}

}  // namespace
