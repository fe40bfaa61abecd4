// The result listener that writes the result document of a test-suite run, one line per test case.
#pragma once

#include <vantor/harness/TestSuiteResultListener.hpp>

#include <iosfwd>
#include <map>
#include <sstream>
#include <string>
#include <utility>

/// Collects one `test-case` line per case and writes the report with
/// `printReport`. The states of an update test case reported one after the
/// other make one line whose result is the worst of theirs (fail, then
/// cannot tell, then not applicable, then pass). Values are written escaped.
class XMLReportResultListener : public TestSuiteResultListener {
public:
  XMLReportResultListener();
  ~XMLReportResultListener() override;

  void setImplementation(const std::string& name, const std::string& version, const std::string& description);
  void setOrganization(const std::string& name, const std::string& website);
  void setSubmittor(const std::string& name, const std::string& email);
  void setTestRun(const std::string& transformation, const std::string& comments);
  void setAnonymous(bool anonymous);
  void addImplementationDefinedItem(const std::string& name, const std::string& value);
  void addFeature(const std::string& name, bool supported);
  void addContextProperty(const std::string& name, const std::string& contextType, const std::string& value);

  void reportVersion(const std::string& version, bool isUpdateSuite) override;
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

  /// Writes the document to standard output.
  void printReport() const;
  void printReport(std::ostream& out) const;

private:
  /// Ranks of the results, worst last.
  enum Result { Pass, NotApplicable, CannotTell, Fail };
  void recordCase(const TestCase& testCase, Result result, const std::string& comment);

  bool isUpdateSuite;
  std::string suiteVersion;
  std::string implementationName;
  std::string implementationVersion;
  std::string implementationDescription;
  std::string organizationName;
  std::string organizationWebsite;
  std::string submittorName;
  std::string submittorEmail;
  std::string transformation;
  std::string otherComments;
  bool anonymous;
  std::map<std::string, std::string> implementationDefinedItems;
  std::map<std::string, bool> features;
  std::map<std::string, std::pair<std::string, std::string>> contextProperties;
  std::string lastName;
  std::ostringstream pendingLine;
  std::ostringstream body;
  Result pendingResult;
};
