// Writes the result document of a test-suite run in the W3C result format.
#include <vantor/harness/XMLReportResultListener.hpp>

#include "HarnessUtils.hpp"

#include <vantor/harness/TestCase.hpp>

#include <cstdio>
#include <ctime>
#include <iostream>

using harness::escapeXML;

namespace {

// printReport chooses between the two namespaces by the flag that reportVersion stored.
const char xqtsResultNamespace[] = "http://www.w3.org/2005/02/query-test-XQTSResult";
const char xqutsResultNamespace[] = "http://www.w3.org/2005/02/query-test-XQUTSResult";

// The leading space lets calls be chained straight after an element name. The value is escaped
// here, so callers must pass it raw.
std::string attribute(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + escapeXML(value, true) + "\"";
}

// An empty value drops the attribute altogether; attribute() would write it as an empty string.
std::string optionalAttribute(const char* name, const std::string& value) {
  return value.empty() ? std::string() : attribute(name, value);
}

// The content is escaped, so markup inside it comes out as plain text.
std::string element(const char* name, const std::string& content) {
  return std::string("<") + name + ">" + escapeXML(content, false) + "</" + name + ">";
}

// The date is that of the local time zone. tm_year counts from 1900 and tm_mon from 0, so 124, 2
// and 5 give "2024-03-05".
std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

}  // namespace

XMLReportResultListener::XMLReportResultListener() : isUpdateSuite(false), anonymous(false), pendingResult(Pass) {}

XMLReportResultListener::~XMLReportResultListener() = default;

void XMLReportResultListener::setImplementation(const std::string& name, const std::string& version,
                                                const std::string& description) {
  implementationName = name;
  implementationVersion = version;
  implementationDescription = description;
}

void XMLReportResultListener::setOrganization(const std::string& name, const std::string& website) {
  organizationName = name;
  organizationWebsite = website;
}

void XMLReportResultListener::setSubmittor(const std::string& name, const std::string& email) {
  submittorName = name;
  submittorEmail = email;
}

void XMLReportResultListener::setTestRun(const std::string& transformationText, const std::string& comments) {
  transformation = transformationText;
  otherComments = comments;
}

void XMLReportResultListener::setAnonymous(bool value) {
  anonymous = value;
}

void XMLReportResultListener::addImplementationDefinedItem(const std::string& name, const std::string& value) {
  // Setting a name again replaces its earlier value; features and context properties behave the
  // same way.
  implementationDefinedItems[name] = value;
}

void XMLReportResultListener::addFeature(const std::string& name, bool supported) {
  features[name] = supported;
}

void XMLReportResultListener::addContextProperty(const std::string& name, const std::string& contextType,
                                                 const std::string& value) {
  contextProperties[name] = {contextType, value};
}

// Has to come before printReport, which takes both the root namespace and the version attribute
// from here.
void XMLReportResultListener::reportVersion(const std::string& version, bool updateSuite) {
  suiteVersion = version;
  isUpdateSuite = updateSuite;
}

// Groups leave no trace in the document: the test cases form one flat list.
void XMLReportResultListener::startTestGroup(const std::string&) {}

void XMLReportResultListener::endTestGroup() {}

// Keeps one line for a run of reports on the same case, namely the worst result. The line waits in
// pendingLine until another case begins, since a later report may still replace it. Reports of
// pass, fail, pass for one case leave the fail line.
void XMLReportResultListener::recordCase(const TestCase& testCase, Result result, const std::string& comment) {
  // Only the latest name is remembered, so all reports on a case must follow each other directly.
  // A case that returns after another one gets a second line.
  if (testCase.name == lastName) {
    // A later state must not hide an earlier state's worse result.
    if (result <= pendingResult) return;
  } else {
    // The previous case is now complete. Before the first case pendingLine is empty, so nothing is
    // added.
    body << pendingLine.str();
  }
  // Indexed by Result, whose order is also the ranking used above. The enum's values and these
  // names must therefore change together.
  static const char* const resultNames[] = {"pass", "not applicable", "cannot tell", "fail"};
  pendingLine.str("");
  lastName = testCase.name;
  pendingResult = result;
  pendingLine << "  <test-case" << attribute("name", testCase.name) << attribute("result", resultNames[result])
              << optionalAttribute("comment", comment) << "/>\n";
}

void XMLReportResultListener::reportPass(const TestCase& testCase, const std::string& comment) {
  recordCase(testCase, Pass, comment);
}

// The actual and expected texts are not written. This result format gets only the verdict and a
// comment, so a default comment tells the reader why the verdict is open.
void XMLReportResultListener::reportInspect(const TestCase& testCase, const std::string&,
                                            const std::vector<std::string>&, const std::string& comment) {
  recordCase(testCase, CannotTell, comment.empty() ? "result has not been inspected" : comment);
}

void XMLReportResultListener::reportSkip(const TestCase& testCase, const std::string& reason) {
  recordCase(testCase, NotApplicable, reason);
}

void XMLReportResultListener::reportFail(const TestCase& testCase, const std::string&,
                                         const std::vector<std::string>&, const std::string& comment) {
  recordCase(testCase, Fail, comment);
}

// A missing error and an unexpected one are both plain failures here; only the comment could tell
// them apart.
void XMLReportResultListener::reportFailNoError(const TestCase& testCase, const std::string&,
                                                const std::string& comment) {
  recordCase(testCase, Fail, comment);
}

void XMLReportResultListener::reportFailUnexpectedError(const TestCase& testCase, const std::string&,
                                                        const std::string& comment) {
  recordCase(testCase, Fail, comment);
}

void XMLReportResultListener::printReport() const {
  printReport(std::cout);
}

// Changes no state, so it may be called in the middle of a run or more than once.
void XMLReportResultListener::printReport(std::ostream& out) const {
  // The empty string stands for false, which makes optionalAttribute leave the anonymity
  // attributes out.
  const std::string anonymousValue = anonymous ? "true" : "";
  out << "<test-suite-result" << attribute("xmlns", isUpdateSuite ? xqutsResultNamespace : xqtsResultNamespace)
      << ">\n\n";
  out << "  <implementation" << attribute("name", implementationName)
      << optionalAttribute("version", implementationVersion)
      << optionalAttribute("anonymous-result-column", anonymousValue) << ">\n\n";
  out << "    <organization" << attribute("name", organizationName) << optionalAttribute("website", organizationWebsite)
      << optionalAttribute("anonymous", anonymousValue) << "/>\n\n";
  out << "    <submittor" << attribute("name", submittorName) << optionalAttribute("email", submittorEmail) << "/>\n\n";
  if (!implementationDescription.empty()) out << "    " << element("description", implementationDescription) << "\n\n";
  // An empty collection writes no container element; the features and context properties below
  // follow the same rule.
  if (!implementationDefinedItems.empty()) {
    out << "    <implementation-defined-items>\n";
    for (const auto& [name, value] : implementationDefinedItems)
      out << "      <implementation-defined-item" << attribute("name", name) << attribute("value", value) << "/>\n";
    out << "    </implementation-defined-items>\n\n";
  }
  if (!features.empty()) {
    out << "    <features>\n";
    for (const auto& [name, supported] : features)
      out << "      <feature" << attribute("name", name) << attribute("supported", supported ? "true" : "false")
          << "/>\n";
    out << "    </features>\n\n";
  }
  if (!contextProperties.empty()) {
    out << "    <context-properties>\n";
    for (const auto& [name, property] : contextProperties)
      out << "      <context-property" << attribute("name", name) << attribute("context-type", property.first)
          << attribute("value", property.second) << "/>\n";
    out << "    </context-properties>\n\n";
  }
  out << "  </implementation>\n\n";
  out << "  <syntax>XQuery</syntax>\n\n";
  out << "  <test-run" << attribute("dateRun", today()) << ">\n";
  out << "    <test-suite" << attribute("version", suiteVersion) << "/>\n";
  if (!transformation.empty()) out << "    " << element("transformation", transformation) << "\n";
  // Written directly and not through element(), which would escape the <p> tags. The wording
  // describes compareNodes and isIgnorableWS, so it has to be kept in step with them.
  out << "    <comparison><p>XML and fragment comparisons are performed by serializing the results,"
      << " re-parsing them, and using a custom deep-equal like function. This function currently ignores"
      << " any text nodes that consist entirely of whitespace.</p></comparison>\n";
  if (!otherComments.empty()) out << "    " << element("otherComments", otherComments) << "\n";
  out << "  </test-run>\n\n";
  // The last case is still in pendingLine, because no later case has moved it to the body; without
  // it the report would lack that case.
  out << body.str() << pendingLine.str() << "\n";
  out << "</test-suite-result>\n";
}
