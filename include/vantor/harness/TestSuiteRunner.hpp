// The abstract test runner: the callbacks of the catalog reader and the comparison of outcomes with the expected ones.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <map>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
XERCES_CPP_NAMESPACE_END

struct TestCase;
class TestSuiteResultListener;

/// The catalog reader calls the ten pure operations in document order; a
/// concrete runner evaluates each case in `executeTestCase` and hands the
/// outcome to `testResults` or `testErrors`, which report the verdict to
/// `listener`. Strings are UTF-8.
class TestSuiteRunner {
public:
  /// `listener` is not owned and must outlive the runner.
  explicit TestSuiteRunner(TestSuiteResultListener* listener);
  virtual ~TestSuiteRunner();
  TestSuiteRunner(const TestSuiteRunner&) = delete;
  TestSuiteRunner& operator=(const TestSuiteRunner&) = delete;

  /// An element registered with `TestSuiteParser::handleUnknownElement`;
  /// attributes by local name.
  virtual void extraElementFound(const std::string& elementName,
                                 const std::map<std::string, std::string>& attributes) = 0;
  virtual void registerSource(const std::string& id, const std::string& url, const std::string& schemaId) = 0;
  virtual void registerSchema(const std::string& id, const std::string& url, const std::string& namespaceURI) = 0;
  /// `url` names the module file without its ".xq" extension.
  virtual void registerModule(const std::string& id, const std::string& url) = 0;
  virtual void openCollection(const std::string& id) = 0;
  virtual void addToCollection(const std::string& collectionId, const std::string& documentId) = 0;
  virtual void beginTestGroup(const std::string& name) = 0;
  virtual void finishTestGroup() = 0;
  /// The record is the reader's and is reused after the call.
  virtual void executeTestCase(const TestCase& testCase) = 0;
  virtual void setCatalogNamespace(const std::string& namespaceURI) = 0;

  /// Compares the serialised result with the case's expected outputs and
  /// reports exactly one verdict; a result or expected file that cannot be
  /// parsed for the comparison counts as no match and is named in the
  /// comment of the failure.
  void testResults(const TestCase& testCase, const std::string& actualResult) const;
  /// Compares the error text (which carries the code) with the expected
  /// error codes and reports exactly one verdict.
  void testErrors(const TestCase& testCase, const std::string& actualError) const;

  /// Reads an expected-result file and normalises it (byte order mark,
  /// carriage returns, trailing line feeds and the XML declaration removed).
  /// False, with `text` "#Not found", when the file cannot be opened.
  static bool readExpectedResult(const std::string& url, std::string& text);

  TestSuiteResultListener* getListener() const { return listener; }

protected:
  TestSuiteResultListener* listener;
};

/// Deep equality of two DOM trees that ignores white-space text between
/// elements, comments and processing instructions; element prefixes do not
/// matter, attribute names are compared with theirs.
bool compareNodes(const XERCES_CPP_NAMESPACE::DOMNode* left, const XERCES_CPP_NAMESPACE::DOMNode* right);

/// A text node of XML white space only (or empty) whose siblings on both
/// sides are absent or element, comment or processing-instruction nodes.
/// False for null.
bool isIgnorableWS(const XERCES_CPP_NAMESPACE::DOMNode* node);
