// Reads a conformance catalog (XQuery, XQuery Update or XSLT test suite) and hands each test case to a runner.
#pragma once

#include <vantor/harness/TestCase.hpp>

#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/XMLURL.hpp>

#include <set>
#include <string>

class TestSuiteRunner;

/// A SAX2 content and error handler over one catalog. Declarations reach the
/// runner as they are read, each completed case through `executeTestCase`;
/// a case whose query file is missing is reported failed and never run.
/// Catalog errors are written to standard error; nothing is raised.
class TestSuiteParser : public XERCES_CPP_NAMESPACE::DefaultHandler {
public:
  /// `runner` is not owned; `catalogPath` is a local path (Windows paths too).
  TestSuiteParser(const std::string& catalogPath, TestSuiteRunner* runner);
  ~TestSuiteParser() override;
  TestSuiteParser(const TestSuiteParser&) = delete;
  TestSuiteParser& operator=(const TestSuiteParser&) = delete;

  /// The catalog URL made from a path: "file:///" + path with spaces as
  /// "%20" and backslashes as "/".
  static std::string catalogURLText(const std::string& catalogPath);

  void run();
  /// Local element names reported through `extraElementFound` from the next
  /// `run()` on, unless the reader handles the name itself.
  void handleUnknownElement(const std::string& elementName);

  void startElement(const XMLCh* uri, const XMLCh* localname, const XMLCh* qname,
                    const XERCES_CPP_NAMESPACE::Attributes& attributes) override;
  void endElement(const XMLCh* uri, const XMLCh* localname, const XMLCh* qname) override;
  void characters(const XMLCh* chars, const XMLSize_t length) override;
  void error(const XERCES_CPP_NAMESPACE::SAXParseException& exception) override;
  void fatalError(const XERCES_CPP_NAMESPACE::SAXParseException& exception) override;
  /// A catalog's schema named by a web address is read from the file of that
  /// name beside the catalog: suites are read offline.
  XERCES_CPP_NAMESPACE::InputSource* resolveEntity(const XMLCh* const publicId, const XMLCh* const systemId) override;

private:
  void resetTestCase(const std::string& name, bool xslt);
  void clearCaseInputs();
  void setCaseBases(const XERCES_CPP_NAMESPACE::Attributes& attributes);
  void startCollecting();
  std::string finishCollecting();
  /// Sets `scratchURL` to `relative` against `base` and gives its text.
  std::string resolve(const XERCES_CPP_NAMESPACE::XMLURL& base, const std::string& relative);
  void readQueryFile();
  void completeTestCase();
  void applyXSLTGrouping();
  bool startDeclaration(const std::string& name, const XERCES_CPP_NAMESPACE::Attributes& attributes);
  bool startCaseElement(const std::string& name, const XERCES_CPP_NAMESPACE::Attributes& attributes);
  void startRoot(const std::string& name, const XMLCh* uri, const XERCES_CPP_NAMESPACE::Attributes& attributes);

  TestSuiteRunner* runner;
  bool xsltCatalog;
  std::string currentGroup;
  XERCES_CPP_NAMESPACE::XMLURL catalogURL;
  XERCES_CPP_NAMESPACE::XMLURL queryOffsetURL;
  XERCES_CPP_NAMESPACE::XMLURL resultOffsetURL;
  XERCES_CPP_NAMESPACE::XMLURL caseQueryBase;
  XERCES_CPP_NAMESPACE::XMLURL caseResultBase;
  XERCES_CPP_NAMESPACE::XMLURL scratchURL;
  std::set<std::string> extraElements;
  bool collectingText;
  std::string text;
  std::string variableName;
  std::string compareMethod;
  std::string moduleNamespace;
  std::string collectionId;
  TestCase testCase;
};
