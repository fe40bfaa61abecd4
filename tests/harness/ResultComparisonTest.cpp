// Comparison of outcomes with expected results and errors: the methods, expected-file normalisation, the DOM equality.
#include <vantor/harness/TestSuiteRunner.hpp>

#include "harness/HarnessTestSupport.hpp"
#include "harness/RecordingListener.hpp"

#include <vantor/harness/TestCase.hpp>

#include <xercesc/dom/DOM.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Checks how an outcome is judged against the expected results and error codes of a test case. A
// test writes expected files into a temporary directory, registers their URLs with a comparison
// method in the test case, and passes the actual text to the runner; the verdict is read from a
// recording listener. The last tests go below that level, to the normalising of expected files and
// to the white space rule of the DOM comparison.
XERCES_CPP_NAMESPACE_USE

namespace {

// The comparison belongs to the abstract runner; the reader's callbacks are of no interest here.
class ComparingRunner : public TestSuiteRunner {
public:
  using TestSuiteRunner::TestSuiteRunner;
  void extraElementFound(const std::string&, const std::map<std::string, std::string>&) override {}
  void registerSource(const std::string&, const std::string&, const std::string&) override {}
  void registerSchema(const std::string&, const std::string&, const std::string&) override {}
  void registerModule(const std::string&, const std::string&) override {}
  void openCollection(const std::string&) override {}
  void addToCollection(const std::string&, const std::string&) override {}
  void beginTestGroup(const std::string&) override {}
  void finishTestGroup() override {}
  void executeTestCase(const TestCase&) override {}
  void setCatalogNamespace(const std::string&) override {}
};

class ResultComparisonTest : public ::testing::Test {
protected:
  ResultComparisonTest() { testCase.name = "t"; }

  // Adds an expected-result file with `bytes` under `method`; returns its URL.
  std::string expect(const std::string& file, const std::string& method, const std::string& bytes) {
    // Writing under a name used before replaces the bytes and yields the same URL.
    const std::string url = vt::fileURL(directory.write(file, bytes));
    // The outputs are keyed by URL, so they are compared in URL order and not in the order they
    // were added.
    testCase.outputFiles[url] = method;
    return url;
  }
  std::string verdictOn(const std::string& actual) {
    // Old lines are dropped first, so the check below proves that one comparison gives exactly one
    // verdict, however many outputs it tried.
    listener.calls.clear();
    runner.testResults(testCase, actual);
    EXPECT_EQ(listener.calls.size(), 1u);
    return listener.calls.empty() ? "" : listener.calls.front();
  }
  // Takes the first word of the line. Without a space, find returns npos and substr yields the
  // whole line.
  static std::string kind(const std::string& verdict) { return verdict.substr(0, verdict.find(' ')); }

  vt::TemporaryDirectory directory;
  vt::RecordingListener listener;
  ComparingRunner runner{&listener};
  TestCase testCase;
};

// One row of the table. The actual text goes to the runner as it stands, while the expected text
// passes through a file and is normalised when it is read.
struct ComparisonCase {
  const char* what;
  const char* method;
  const char* actual;
  const char* expectedFile;
  const char* verdict;  // pass, fail or inspect
};

// Neighbouring rows mark the limits of a rule. A final line end may differ, so "a\nb \n" passes
// against a file that ends in CR LF, but "a \n" fails against "a" because of the space. Method
// names are case-sensitive where it matters: a mismatch under "Inspect" asks for inspection, under
// "inspect" it is a plain failure.
const ComparisonCase comparisonCases[] = {
    {"BOM, declaration, CR LF and final line ends are removed", "XML", "<a x=\"1\">t</a>",
     "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a x=\"1\">t</a>\r\n\n", "pass"},
    {"white space between top-level elements", "Fragment", "<a/><b/>", "<a/>\n<b/>", "pass"},
    {"an element holding one space is not empty", "Fragment", "<a> </a>", "<a/>", "fail"},
    {"white space between child elements", "Fragment", "<a><b/> <c/></a>", "<a><b/><c/></a>", "pass"},
    {"white space next to a comment", "XML", "<a><!--c--> <?p x?>\n<b/></a>", "<a><!--c--><?p x?><b/></a>", "pass"},
    {"comments are compared", "XML", "<a><!--c--></a>", "<a><!--d--></a>", "fail"},
    {"text is compared exactly", "Text", "x ", "x", "fail"},
    {"white space inside text is kept", "Fragment", "<a>x <b/></a>", "<a>x<b/></a>", "fail"},
    {"a text result", "Text", "1 2 3", "1 2 3\n", "pass"},
    {"a result ending in a line end its file has lost", "Text", "a\nb \n", "a\r\nb \r\n", "pass"},
    {"a fragment ending in a line end", "Fragment", "<a/>x\n", "<a/>x\n", "pass"},
    {"other trailing white space still counts", "Text", "a \n", "a", "fail"},
    {"escaped text", "Text", "a &lt; b", "a &lt; b", "pass"},
    {"attributes in any order", "XML", "<a x='1' y='2'/>", "<a y=\"2\" x=\"1\"/>", "pass"},
    {"attribute names keep their prefixes", "XML", "<a xmlns:p='u' xmlns:q='u' p:x='1'/>",
     "<a xmlns:p='u' xmlns:q='u' q:x='1'/>", "fail"},
    {"element prefixes do not matter", "XML", "<p:a xmlns:p='u' xmlns:q='u'/>", "<q:a xmlns:p='u' xmlns:q='u'/>",
     "pass"},
    {"an extra namespace declaration", "XML", "<a xmlns:p='u'/>", "<a/>", "fail"},
    {"element namespaces", "XML", "<a xmlns='u'/>", "<a xmlns='v'/>", "fail"},
    {"lower-case methods of the XSLT suite", "xml-frag", "<a/><b/>", "<a/> <b/>", "pass"},
    {"Inspect matches byte for byte", "Inspect", "a b", "a b\n", "pass"},
    {"a failing Inspect asks for inspection", "Inspect", "a  b", "a b", "inspect"},
    {"a failing inspect is a failure", "inspect", "a  b", "a b", "fail"},
    {"an XML file holding text", "XML", "3", "<?xml version=\"1.0\"?>3", "pass"},
    {"an XML file holding a fragment", "XML", "<c/><d/>", "<c/>\n<d/>", "pass"},
    {"a file no parser reads matches only itself", "Fragment", "<\x03/>", "<\x03/>", "pass"},
    {"a file no parser reads", "Fragment", "<\x03/>x", "<\x03/>", "fail"},
    {"Ignore accepts any result", "Ignore", "<not-well-formed", "whatever", "pass"},
    {"unknown methods never match", "Weird", "a", "a", "fail"},
};

TEST_F(ResultComparisonTest, MethodsDecideTheVerdict) {
  for (const ComparisonCase& c : comparisonCases) {
    SCOPED_TRACE(c.what);
    testCase.outputFiles.clear();
    // Every row uses the same file name, so each replaces the file of the row before.
    expect("expected", c.method, c.expectedFile);
    // The row with the unknown method prints a message; capturing it keeps the test's output
    // quiet.
    vt::CapturedStream out(std::cout);
    EXPECT_EQ(kind(verdictOn(c.actual)), c.verdict);
  }
}

TEST_F(ResultComparisonTest, UnsupportedMethodIsNamedOnStandardOutput) {
  expect("expected", "Weird", "a");
  vt::CapturedStream out(std::cout);
  // The verdict is not needed here, only the message printed on the way to it.
  verdictOn("a");
  EXPECT_EQ(out.text(), "Test-case 't': Unsupported comparison method Weird\n");
}

TEST_F(ResultComparisonTest, NoExpectedOutputs) {
  // With neither outputs nor errors expected, any result is accepted. Once an error is expected
  // and no output is listed, the same result becomes a failure for want of an error.
  EXPECT_EQ(verdictOn("anything"), "pass t");
  testCase.expectedErrors = {"FOER0000"};
  EXPECT_EQ(verdictOn("anything"), "no-error t [anything]");
}

TEST_F(ResultComparisonTest, AnyMatchingOutputPassesAndFailuresListAllInURLOrder) {
  expect("a.txt", "Text", "one");
  expect("b.txt", "Text", "two");
  // The match is with the second output, so a mismatch on the first must not end the comparison.
  EXPECT_EQ(verdictOn("two"), "pass t");
  // The failure shows the compared (decorated) result and every prepared expected text.
  EXPECT_EQ(verdictOn("three"),
            "fail t [<?xml version='1.1'?><wrapper>three</wrapper>]"
            " {<?xml version='1.1'?><wrapper>one</wrapper>} {<?xml version='1.1'?><wrapper>two</wrapper>}");
}

TEST_F(ResultComparisonTest, MissingExpectedFileIsABadTest) {
  expect("a.txt", "Text", "one");
  const std::string missing = vt::fileURL(directory.path() + "/b.txt");
  testCase.outputFiles[missing] = "Text";
  // Here the actual result appears bare, not in the wrapper of an ordinary failure. The missing
  // file adds nothing in braces, only the comment with its URL.
  EXPECT_EQ(verdictOn("two"), "fail t [two] {<?xml version='1.1'?><wrapper>one</wrapper>} : "
                              "Bad test! Expected result not found: " + missing);
}

TEST_F(ResultComparisonTest, MalformedTextsGiveAVerdictWithAComment) {
  expect("a.xml", "XML", "<a/>");
  // The start tag is never closed, so the actual text cannot be parsed. The case must still get a
  // verdict instead of ending in an exception.
  const std::string actualProblem = verdictOn("<a>");
  EXPECT_EQ(kind(actualProblem), "fail");
  EXPECT_NE(actualProblem.find(" : Actual result is not well-formed: "), std::string::npos) << actualProblem;

  testCase.outputFiles.clear();
  const std::string url = expect("b.xml", "XML", "<a");
  const std::string expectedProblem = verdictOn("<a/>");
  EXPECT_EQ(kind(expectedProblem), "fail");
  // The comment names the expected file's URL before the problem, which tells a faulty test file
  // from a faulty result.
  EXPECT_NE(expectedProblem.find(" : Bad test! Expected result is not well-formed: " + url + ": "), std::string::npos)
      << expectedProblem;
}

TEST_F(ResultComparisonTest, LaterOutputsAreComparedAfterAMalformedOne) {
  // This file comes first in URL order and cannot be parsed. The comparison has to go on to the
  // second file, which matches, and the earlier problem must not show in the verdict.
  expect("a.xml", "XML", "<a");
  expect("b.txt", "Fragment", "<a/><b/>");
  EXPECT_EQ(verdictOn("<a/><b/>"), "pass t");
}

// The expected codes are alternatives; the verdict is the complete recorded line, not just its
// kind.
struct ErrorCase {
  std::vector<std::string> expected;
  const char* error;
  const char* verdict;
};

// With no expected codes any error is unexpected. Otherwise one matching code is enough, here the
// second of two, and "*" accepts even an error text that carries no code.
TEST_F(ResultComparisonTest, ErrorCodesAreAlternatives) {
  const ErrorCase cases[] = {
      {{}, "Bad cast [err:FORG0001]", "error t [Bad cast [err:FORG0001]]"},
      {{"FOAR0001", "FORG0001"}, "Bad cast [err:FORG0001]", "pass t"},
      {{"*"}, "anything", "pass t"},
      {{"FOAR0001"}, "Bad cast [err:FORG0001]", "error t [Bad cast [err:FORG0001]]"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.error);
    testCase.expectedErrors = c.expected;
    listener.calls.clear();
    runner.testErrors(testCase, c.error);
    EXPECT_EQ(listener.calls, std::vector<std::string>{c.verdict});
  }
}

TEST(ResultComparison, ReadingExpectedResults) {
  vt::TemporaryDirectory directory;
  std::string text;
  // The byte order mark goes, CR LF becomes a line feed and both final line ends are dropped,
  // leaving "a", a line feed and "b". The literal is split because a hex escape would otherwise
  // take the following "a" as another digit.
  EXPECT_TRUE(TestSuiteRunner::readExpectedResult(vt::fileURL(directory.write("a", "\xEF\xBB\xBF" "a\r\nb\n\n")), text));
  EXPECT_EQ(text, "a\nb");
  // Three bytes that are only a byte order mark are left alone.
  EXPECT_TRUE(TestSuiteRunner::readExpectedResult(vt::fileURL(directory.write("b", "\xEF\xBB\xBF")), text));
  EXPECT_EQ(text, "\xEF\xBB\xBF");
  // A declaration without its end stays, so that the comparison reports the file.
  EXPECT_TRUE(TestSuiteRunner::readExpectedResult(vt::fileURL(directory.write("c", "<?xml <a/>")), text));
  EXPECT_EQ(text, "<?xml <a/>");
  EXPECT_FALSE(TestSuiteRunner::readExpectedResult(vt::fileURL(directory.path() + "/missing"), text));
  // A failed read still overwrites the text, so nothing of the previous file is left in it.
  EXPECT_EQ(text, "#Not found");
}

// Builds the nodes by hand to place each text between chosen neighbours, including an empty text
// node that a parser would not produce. White space is ignorable only if no text touches it on
// either side.
TEST(ResultComparison, IgnorableWhiteSpaceNeedsMarkupOnBothSides) {
  DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"Core");
  DOMDocument* document = implementation->createDocument();
  DOMElement* root = document->createElement(u"r");
  document->appendChild(root);
  // As the first child it has no sibling before it; the parent's start tag counts as the markup on
  // that side.
  DOMNode* leading = root->appendChild(document->createTextNode(u" \t\r\n"));
  root->appendChild(document->createElement(u"e"));
  // An empty text between an element and a comment counts as white space too.
  DOMNode* betweenMarkup = root->appendChild(document->createTextNode(u""));
  root->appendChild(document->createComment(u"c"));
  DOMNode* text = root->appendChild(document->createTextNode(u"x"));
  // Markup follows, but the sibling before it is the text "x", so these two spaces are content.
  DOMNode* afterText = root->appendChild(document->createTextNode(u"  "));
  root->appendChild(document->createProcessingInstruction(u"p", u"d"));
  // A CDATA section is content even if it holds a single space and stands between markup, here a
  // processing instruction and the parent's end.
  DOMNode* cdata = root->appendChild(document->createCDATASection(u" "));

  // Null is a permitted argument and simply gives false, so a caller may pass a missing sibling.
  EXPECT_FALSE(isIgnorableWS(nullptr));
  EXPECT_TRUE(isIgnorableWS(leading));
  EXPECT_TRUE(isIgnorableWS(betweenMarkup));
  EXPECT_FALSE(isIgnorableWS(text));
  EXPECT_FALSE(isIgnorableWS(afterText));
  EXPECT_FALSE(isIgnorableWS(cdata));
  EXPECT_FALSE(isIgnorableWS(root));
  // A document made through the implementation belongs to the caller; releasing it frees the nodes
  // created from it as well.
  document->release();
}

}  // namespace
