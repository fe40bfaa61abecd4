// The twenty XMark queries through the vantor program, which builds the
// context document through the query's projection, compared as XML with the
// reference results; and the examples the README runs, with theirs.
#include "ProgramRunner.hpp"
#include "support/XMarkCases.hpp"

#include <vantor/harness/TestSuiteRunner.hpp>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_USE
namespace fs = std::filesystem;

namespace {

using vt::readWholeFile;
using vt::XMarkCase;
using vt::xmarkCaseName;
using vt::xmarkCases;

struct DocumentDeleter {
  void operator()(DOMDocument* document) const { document->release(); }
};
using Document = std::unique_ptr<DOMDocument, DocumentDeleter>;

/// Null when the text is not well-formed.
Document parseXML(const std::string& text) {
  XercesDOMParser parser;
  parser.setDoNamespaces(true);
  parser.setLoadExternalDTD(false);
  parser.setValidationScheme(XercesDOMParser::Val_Never);
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "result");
  // A result that does not parse is reported as a mismatch, not as a crash of the test.
  try {
    parser.parse(source);
  } catch (const SAXException&) {
    return Document();
  } catch (const XMLException&) {
    return Document();
  } catch (const DOMException&) {
    return Document();
  }
  if (parser.getErrorCount() != 0) return Document();
  return Document(parser.adoptDocument());
}

std::string textOf(const DOMNode* node) {
  char* text = XMLString::transcode(node->getTextContent());
  std::string result(text);
  XMLString::release(&text);
  return result;
}

/// Puts the root's element children in the order of their text: for results
/// whose order the language leaves open.
void sortChildren(DOMDocument* document) {
  DOMElement* root = document->getDocumentElement();
  std::vector<DOMNode*> children;
  for (DOMNode* child = root->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
    if (child->getNodeType() == DOMNode::ELEMENT_NODE) children.push_back(child);
  }
  std::stable_sort(children.begin(), children.end(),
                   [](const DOMNode* a, const DOMNode* b) { return textOf(a) < textOf(b); });
  for (DOMNode* child : children) root->appendChild(root->removeChild(child));
}

/// Empty when the two texts are the same XML; otherwise what differs.
std::string compareXML(const std::string& actual, const std::string& expected, bool unordered) {
  const Document got = parseXML(actual);
  const Document want = parseXML(expected);
  if (!want) return "the expected result does not parse";
  if (!got) return "the result is not well-formed XML: " + actual.substr(0, 300);
  if (unordered) {
    sortChildren(got.get());
    sortChildren(want.get());
  }
  if (compareNodes(got.get(), want.get())) return "";
  return "the result differs: " + actual.substr(0, 300) + "\nexpected: " + expected.substr(0, 300);
}

class XMarkQuery : public ::testing::TestWithParam<XMarkCase> {};

TEST_P(XMarkQuery, MatchesTheReference) {
  const fs::path dir(VANTOR_XMARK_DIR);
  const XMarkCase c = GetParam();
  const fs::path document = dir / (std::string("auction-") + c.factor + ".xml");
  if (std::string(VANTOR_XMARK_DIR).empty() || !fs::exists(document)) GTEST_SKIP() << "no XMark documents here";
  const std::string name = "q" + std::to_string(c.query);
  const ProgramRun run = runProgram(VANTOR_PROGRAM, {"-i", document.string(), (dir / (name + ".xq")).string()}, "");
  std::string problem = run.status != 0 ? "exit status " + std::to_string(run.status) + ": " + run.err : "";
  // The categories of q10 come in an order the language leaves to the engine.
  if (problem.empty())
    problem = compareXML(run.out, readWholeFile(dir / "expected" / c.factor / (name + ".xml")), c.query == 10);
  EXPECT_EQ(problem, "");
}

INSTANTIATE_TEST_SUITE_P(Factor0_01, XMarkQuery, ::testing::ValuesIn(xmarkCases("0.01")), xmarkCaseName);
// The larger document takes minutes under the sanitizers: its cases are labelled slow.
INSTANTIATE_TEST_SUITE_P(Factor0_1_slow, XMarkQuery, ::testing::ValuesIn(xmarkCases("0.1")), xmarkCaseName);

TEST(Examples, EachQueryGivesTheResultShownForIt) {
  const fs::path examples = fs::path(VANTOR_SOURCE_DIR) / "examples";
  const fs::path expected = fs::path(VANTOR_SOURCE_DIR) / "tests" / "data" / "tools" / "examples";
  int count = 0;
  for (const auto& entry : fs::directory_iterator(examples)) {
    if (entry.path().extension() != ".xq") continue;
    ++count;
    const std::string stem = entry.path().stem().string();
    SCOPED_TRACE(stem);
    const ProgramRun run =
        runProgram(VANTOR_PROGRAM, {"-i", (examples / "auction.xml").string(), entry.path().string()}, "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, readWholeFile(expected / (stem + ".xml")));
  }
  EXPECT_GT(count, 0);
}

}  // namespace
