// Comparison of a test case's outcome with its expected outputs and errors, and the DOM deep-equality it uses.
#include <vantor/harness/TestSuiteRunner.hpp>

#include "HarnessUtils.hpp"

#include <vantor/harness/TestCase.hpp>
#include <vantor/harness/TestSuiteResultListener.hpp>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

// Judges a finished test case and tells the listener the verdict. testResults handles a case that
// produced a result, testErrors one that raised an error. Each expected file is read and cleaned
// by readExpectedResult, then compared by the method named beside it, either byte for byte or by
// parsing both texts and walking the two trees. compareNodes, sameAttributes and sameChildren call
// each other down those trees. Text that does not parse gets a second chance in fallbackMatch.
XERCES_CPP_NAMESPACE_USE

namespace {

// Wrapped and Document both parse the texts, but Wrapped first puts them inside an element, so
// that several top-level nodes or bare text can be parsed.
enum class Method { Wrapped, Document, Exact, Ignore, Unsupported };

// Names are matched exactly, case included: "Text" and "text" give Wrapped, while "TEXT" gives
// Unsupported.
Method methodOf(const std::string& name) {
  if (name == "Text" || name == "Fragment" || name == "text" || name == "xml-frag") return Method::Wrapped;
  if (name == "XML" || name == "xml" || name == "xml-output" || name == "xhtml-output") return Method::Document;
  if (name == "Inspect" || name == "inspect") return Method::Exact;
  if (name == "Ignore" || name == "ignore") return Method::Ignore;
  return Method::Unsupported;
}

// Version 1.1 admits character references such as &#x1; that an XML 1.0 parser rejects.
const char xmlDeclaration[] = "<?xml version='1.1'?>";

// The text must not bring its own declaration, because a second one is not well-formed.
// readExpectedResult removes it from expected files. For Wrapped, "a<b/>" becomes the declaration
// followed by "<wrapper>a<b/></wrapper>".
std::string decorate(Method method, const std::string& text) {
  if (method == Method::Wrapped) return xmlDeclaration + ("<wrapper>" + text + "</wrapper>");
  return xmlDeclaration + text;
}

// A text shorter than the prefix gives false, since compare then sees a shorter string.
bool startsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// A DOMDocument is given back through release(), not through a plain delete, so unique_ptr needs
// this deleter.
struct DocumentDeleter {
  void operator()(DOMDocument* document) const { document->release(); }
};
using OwnedDocument = std::unique_ptr<DOMDocument, DocumentDeleter>;

// Parses `text` into a document the caller owns; null, with the reason in `message`, when it is not well-formed.
OwnedDocument parseText(XercesDOMParser& parser, harness::FatalErrorRecorder& errors, const std::string& text,
                        std::string& message) {
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), u"");
  // The recorder serves both parses of a comparison, so a failure left from an earlier text would
  // be taken for one of this text.
  errors.resetErrors();
  try {
    parser.parse(source);
    // Adopted before the error check, so that a partly built tree is released too when the parse
    // failed. Adoption also lets the first document live on while the parser reads the second.
    OwnedDocument document(parser.adoptDocument());
    if (!errors.failed()) return document;
    message = errors.message();
  } catch (const OutOfMemoryException&) {
    // Running out of memory says nothing about the text, so it ends the comparison instead of
    // counting as ill-formed input.
    throw;
  } catch (const SAXException& e) {
    message = harness::utf8(e.getMessage());
  } catch (const XMLException& e) {
    message = harness::utf8(e.getMessage());
  } catch (const DOMException& e) {
    message = harness::utf8(e.getMessage());
  }
  return OwnedDocument();
}

// The verdict of one parsing comparison; `problem` names a text that could not be parsed.
bool parseAndCompare(const std::string& actual, const std::string& expected, const std::string& url,
                     std::string& problem) {
  XercesDOMParser parser(nullptr, XMLPlatformUtils::fgMemoryManager, nullptr);
  parser.setValidationScheme(XercesDOMParser::Val_Never);
  // compareNodes and sameAttributes look at namespace URIs and local names, which the DOM carries
  // only when namespaces are processed.
  parser.setDoNamespaces(true);
  // A result naming an external DTD must not make the comparison fetch it.
  parser.setLoadExternalDTD(false);
  harness::FatalErrorRecorder errors;
  parser.setErrorHandler(&errors);
  std::string message;
  const OwnedDocument actualDocument = parseText(parser, errors, actual, message);
  if (!actualDocument) {
    problem = "Actual result is not well-formed: " + message;
    return false;
  }
  const OwnedDocument expectedDocument = parseText(parser, errors, expected, message);
  if (!expectedDocument) {
    problem = "Bad test! Expected result is not well-formed: " + url + ": " + message;
    return false;
  }
  // Here `problem` is still untouched. An empty problem with a false verdict therefore means that
  // both texts parsed and differ, which resultMatches and fallbackMatch rely on.
  return compareNodes(actualDocument.get(), expectedDocument.get());
}

// When a text cannot be parsed as the method asks: the suite labels some text and fragment results "XML", and
// a few expected files hold characters no XML allows, which only an identical result can match.
bool fallbackMatch(Method method, const std::string& actual, const std::string& expected, const std::string& url,
                   std::string& problem) {
  // For example "a<b/>" labelled "XML" is no document, because text stands outside the root, but
  // it parses once wrapped.
  if (method == Method::Document) {
    std::string fragmentProblem;
    if (parseAndCompare(decorate(Method::Wrapped, actual), decorate(Method::Wrapped, expected), url,
                        fragmentProblem))
      return true;
    problem = fragmentProblem;
    // Both texts parsed as fragments and differ, so the verdict is final and the earlier parse
    // problem is dropped from the report.
    if (problem.empty()) return false;
  }
  return actual == expected;
}

// Joins the problems of several expected files: "A" and then "B" give "A; B".
void appendProblem(std::string& comment, const std::string& problem) {
  if (problem.empty()) return;
  if (!comment.empty()) comment += "; ";
  comment += problem;
}

// Just the four characters XML counts as white space; a no-break space is content.
bool isXMLSpace(XMLCh c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// A missing sibling counts as markup, so blanks at the start or end of a parent can be ignored.
// Text and CDATA neighbours do not count, which keeps blanks beside them significant.
bool isMarkupSibling(const DOMNode* node) {
  if (node == nullptr) return true;
  const DOMNode::NodeType type = node->getNodeType();
  return type == DOMNode::ELEMENT_NODE || type == DOMNode::PROCESSING_INSTRUCTION_NODE ||
         type == DOMNode::COMMENT_NODE;
}

bool sameAttributes(const DOMNode* left, const DOMNode* right) {
  const DOMNamedNodeMap* leftAttributes = left->getAttributes();
  const DOMNamedNodeMap* rightAttributes = right->getAttributes();
  // Equal counts plus a partner for each left attribute prove the sets equal, because names are
  // unique within an element. Attribute order plays no part.
  if (leftAttributes->getLength() != rightAttributes->getLength()) return false;
  for (XMLSize_t i = 0; i < leftAttributes->getLength(); ++i) {
    const DOMNode* attribute = leftAttributes->item(i);
    const DOMNode* other = rightAttributes->getNamedItemNS(attribute->getNamespaceURI(), attribute->getLocalName());
    if (other == nullptr || !compareNodes(attribute, other)) return false;
  }
  return true;
}

// One step is enough: an ignorable text node has markup or nothing after it, so the next node
// cannot be ignorable as well.
const DOMNode* skipIgnorable(const DOMNode* node) {
  return isIgnorableWS(node) ? node->getNextSibling() : node;
}

bool sameChildren(const DOMNode* left, const DOMNode* right) {
  const DOMNode* l = left->getFirstChild();
  const DOMNode* r = right->getFirstChild();
  for (;;) {
    l = skipIgnorable(l);
    r = skipIgnorable(r);
    if (l == nullptr || r == nullptr) break;
    if (!compareNodes(l, r)) return false;
    l = l->getNextSibling();
    r = r->getNextSibling();
  }
  // At least one side has run out here. A node left over on the other side makes the lists differ,
  // unless it is ignorable.
  return skipIgnorable(l) == nullptr && skipIgnorable(r) == nullptr;
}

// Whether `actual` matches `expected` by `method`; what made either unreadable goes to `problem`.
bool resultMatches(Method method, const std::string& actual, const std::string& expected, const std::string& url,
                   std::string& problem) {
  switch (method) {
    case Method::Wrapped:
    case Method::Document:
      // The fallback runs only if a text could not be parsed. Two parsed trees that differ are a
      // real mismatch and get no second try.
      return parseAndCompare(decorate(method, actual), decorate(method, expected), url, problem) ||
             (!problem.empty() && fallbackMatch(method, actual, expected, url, problem));
    case Method::Exact:
      return actual == expected;
    case Method::Ignore:
    case Method::Unsupported:
      break;
  }
  return false;
}

}  // namespace

TestSuiteRunner::TestSuiteRunner(TestSuiteResultListener* listener) : listener(listener) {}

TestSuiteRunner::~TestSuiteRunner() = default;

// Returns false if the URL cannot be read. Otherwise `text` is the content without byte order
// mark, carriage returns, final line feeds and XML declaration.
bool TestSuiteRunner::readExpectedResult(const std::string& url, std::string& text) {
  text = "#Not found";
  if (!harness::readURL(url, text)) return false;
  if (text.size() > 3 && startsWith(text, "\xEF\xBB\xBF")) text.erase(0, 3);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  while (!text.empty() && text.back() == '\n') text.pop_back();
  if (startsWith(text, "<?xml")) {
    // A declaration without its end is left in place: the comparison then reports the file as not well-formed.
    const std::string::size_type end = text.find("?>");
    if (end != std::string::npos) text.erase(0, end + 2);
  }
  return true;
}

// The expected files are alternatives: the first match passes the case, and one verdict is
// reported however many files there are. With no files at all, the case passes only if it expected
// no error either.
void TestSuiteRunner::testResults(const TestCase& testCase, const std::string& actualResult) const {
  if (testCase.outputFiles.empty()) {
    if (testCase.expectedErrors.empty())
      listener->reportPass(testCase, "");
    else
      listener->reportFailNoError(testCase, actualResult, "");
    return;
  }
  std::vector<std::string> expectedResults;
  std::string lastMethod;
  std::string comparedResult = actualResult;
  std::string comment;
  for (const auto& [url, methodName] : testCase.outputFiles) {
    lastMethod = methodName;
    const Method method = methodOf(methodName);
    // Only the presence of a result counts, not its content.
    if (method == Method::Ignore) {
      listener->reportPass(testCase, "");
      return;
    }
    std::string expected;
    if (!readExpectedResult(url, expected)) {
      // An unreadable file ends the case at once, even if a later alternative might have matched.
      listener->reportFail(testCase, actualResult, expectedResults, "Bad test! Expected result not found: " + url);
      return;
    }
    // The file still counts as an alternative that did not match, so the case can pass on another
    // one.
    if (method == Method::Unsupported)
      std::cout << "Test-case '" << testCase.name << "': Unsupported comparison method " << methodName << std::endl;
    std::string problem;
    bool matched = resultMatches(method, actualResult, expected, url, problem);
    if (!matched) appendProblem(comment, problem);
    // Reading the expected file drops its final line ends, which may be
    // content (a string that ends in one): the result is tried without them too.
    std::string trimmed = actualResult;
    while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
    std::string ignored;
    // With the result "a\n" and a file holding "a\n", `expected` is "a": the first try fails under
    // Exact and this one matches. Its problem text is discarded, as the first try has already
    // supplied one.
    if (!matched && trimmed.size() != actualResult.size())
      matched = resultMatches(method, trimmed, expected, url, ignored);
    // The report shows the texts in the form in which they were parsed, so parser messages fit
    // them.
    if (method == Method::Wrapped || method == Method::Document) {
      comparedResult = decorate(method, actualResult);
      expected = decorate(method, expected);
    }
    expectedResults.push_back(expected);
    if (matched) {
      listener->reportPass(testCase, "");
      return;
    }
  }
  // The last file's method decides. An Inspect result that is not identical is left for a person
  // to judge instead of being counted as a failure.
  if (lastMethod == "Inspect")
    listener->reportInspect(testCase, actualResult, expectedResults, comment);
  else
    listener->reportFail(testCase, comparedResult, expectedResults, comment);
}

// An expected code need only occur somewhere in the error text, so "XPTY0004" matches
// "[err:XPTY0004]", and "*" accepts any error. With no expected errors the loop is empty and the
// error is unexpected.
void TestSuiteRunner::testErrors(const TestCase& testCase, const std::string& actualError) const {
  for (const std::string& code : testCase.expectedErrors) {
    if (code == "*" || actualError.find(code) != std::string::npos) {
      listener->reportPass(testCase, "");
      return;
    }
  }
  listener->reportFailUnexpectedError(testCase, actualError, "");
}

// An empty text node passes the loop too, so its neighbours alone decide.
bool isIgnorableWS(const DOMNode* node) {
  if (node == nullptr || node->getNodeType() != DOMNode::TEXT_NODE) return false;
  for (const XMLCh* c = node->getNodeValue(); c != nullptr && *c != 0; ++c)
    if (!isXMLSpace(*c)) return false;
  return isMarkupSibling(node->getPreviousSibling()) && isMarkupSibling(node->getNextSibling());
}

bool compareNodes(const DOMNode* left, const DOMNode* right) {
  if (left->getNodeType() != right->getNodeType()) return false;
  // Compared before blanks are skipped, so an element holding only a blank differs from an empty
  // one.
  if (left->hasChildNodes() != right->hasChildNodes()) return false;
  // Elements are matched by namespace and local name, leaving the prefix out. Other nodes are
  // matched by node name and value.
  if (left->getNodeType() == DOMNode::ELEMENT_NODE) {
    if (!XMLString::equals(left->getNamespaceURI(), right->getNamespaceURI()) ||
        !XMLString::equals(left->getLocalName(), right->getLocalName()) || !sameAttributes(left, right))
      return false;
  } else if (!XMLString::equals(left->getNodeName(), right->getNodeName()) ||
             !XMLString::equals(left->getNodeValue(), right->getNodeValue())) {
    return false;
  }
  return sameChildren(left, right);
}
