// Known errors of a conformance run: loading and saving the file, adjusting verdicts, the summary of surprises.
#include <vantor/harness/KnownErrorChecker.hpp>

#include "HarnessUtils.hpp"

#include <vantor/harness/TestCase.hpp>
#include <vantor/utils/XStr.hpp>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cstdio>
#include <functional>
#include <fstream>
#include <iostream>

// Sits in front of another result listener and checks passes, failures and inspections against a
// stored list of known errors. Failures and inspections go through applyAction(), which may turn
// them into a skip or a pass; otherwise the entry in errors is created or updated and the report
// is forwarded. An unexpected pass moves its entry from errors to passes, so saveErrors() writes
// the list as it stands after the run. loadErrors() has to come before the run, and
// refreshComments() between the two, since it looks only at entries already loaded.
XERCES_CPP_NAMESPACE_USE

namespace {

// Fills the checker's entries from the `error` elements of a known-errors file.
class ErrorFileHandler : public HandlerBase {
public:
  explicit ErrorFileHandler(std::map<std::string, KnownErrorChecker::Error>* errors) : errors(errors) {}

  void startElement(const XMLCh* const name, AttributeList& attributes) override {
    if (!XMLString::equals(name, u"error")) return;
    // A repeated id overwrites the earlier entry, and loading a second file adds to the first.
    // Absent attributes come back null and are stored as empty strings.
    KnownErrorChecker::Error& entry = (*errors)[harness::utf8(attributes.getValue(u"id"))];
    entry.reason = harness::utf8(attributes.getValue(u"reason"));
    entry.comment = harness::utf8(attributes.getValue(u"comment"));
    entry.action = harness::utf8(attributes.getValue(u"action"));
  }

private:
  std::map<std::string, KnownErrorChecker::Error>* errors;
};

void writeAttribute(std::ostream& out, const char* name, const std::string& value) {
  // Escaped as an attribute value, so quotes and line breaks in a comment are read back unchanged
  // by loadErrors().
  out << " " << name << "=\"" << harness::escapeXML(value, true) << "\"";
}

}  // namespace

KnownErrorChecker::KnownErrorChecker(TestSuiteResultListener* wrapped) : wrapped(wrapped) {}

KnownErrorChecker::~KnownErrorChecker() = default;

// Entries read before an error stay in the map even when the result is false.
bool KnownErrorChecker::loadErrors(const std::string& fileName) {
  std::string message;
  try {
    SAXParser parser(nullptr, XMLPlatformUtils::fgMemoryManager, nullptr);
    ErrorFileHandler handler(&errors);
    harness::FatalErrorRecorder parseErrors;
    parser.setDocumentHandler(&handler);
    parser.setErrorHandler(&parseErrors);
    LocalFileInputSource source(XStr(fileName.c_str()).str());
    parser.parse(source);
    // A fatal error can end parse() without an exception, so the recorder has to be asked as well.
    if (!parseErrors.failed()) return true;
    message = parseErrors.message();
  } catch (const OutOfMemoryException&) {
    throw;
  } catch (const XMLException& e) {
    message = harness::utf8(e.getMessage());
  }
  std::cout << "Error while reading error file: " << message << std::endl;
  return false;
}

// Marks entries whose stored comment is rejected by keep; for those, applyAction() lets the newly
// reported comment through in place of the stored one.
void KnownErrorChecker::refreshComments(const std::function<bool(const std::string& comment)>& keep) {
  for (const auto& [name, entry] : errors)
    if (!keep(entry.comment)) refreshed.insert(name);
}

bool KnownErrorChecker::saveErrors(const std::string& fileName) const {
  // Written beside the target and renamed over it, so a failed write leaves the old list intact.
  const std::string temporary = fileName + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << "<errors>\n";
    for (const auto& [name, entry] : errors) {
      out << "  <error";
      writeAttribute(out, "id", name);
      writeAttribute(out, "reason", entry.reason);
      // Empty attributes can be left out because loading reads a missing one as empty.
      if (!entry.action.empty()) writeAttribute(out, "action", entry.action);
      if (!entry.comment.empty()) writeAttribute(out, "comment", entry.comment);
      out << "/>\n";
    }
    out << "</errors>\n";
    // Closed before the check, since buffered output may fail only when it is flushed.
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), fileName.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool KnownErrorChecker::printReport() const {
  return printReport(std::cout);
}

bool KnownErrorChecker::printReport(std::ostream& out) const {
  if (failures.empty() && passes.empty()) return true;
  out << harness::starLine << "\n";
  if (!failures.empty()) {
    out << failures.size() << " unexpected failures:\n";
    for (const std::string& name : failures) out << "\t" << name << "\n";
  }
  if (!passes.empty()) {
    out << passes.size() << " unexpected passes:\n";
    for (const auto& entry : passes) out << "\t" << entry.first << "\n";
  }
  out << std::flush;
  // Unexpected passes are listed but don't make the result false.
  return failures.empty();
}

void KnownErrorChecker::reportVersion(const std::string& version, bool isUpdateSuite) {
  wrapped->reportVersion(version, isUpdateSuite);
}

void KnownErrorChecker::startTestGroup(const std::string& name) {
  wrapped->startTestGroup(name);
}

void KnownErrorChecker::endTestGroup() {
  wrapped->endTestGroup();
}

void KnownErrorChecker::reportSkip(const TestCase& testCase, const std::string& reason) {
  wrapped->reportSkip(testCase, reason);
}

// True only for an entry whose action is "skip"; a case that runs all the same has its failure
// turned into a skip by applyAction().
bool KnownErrorChecker::isSkippedTest(const std::string& testName) const {
  const auto entry = errors.find(testName);
  return entry != errors.end() && entry->second.action == "skip";
}

void KnownErrorChecker::reportPass(const TestCase& testCase, const std::string& comment) {
  const auto entry = errors.find(testCase.name);
  // Entries marked for inspection stay, and so does the entry of a case that already failed in
  // this run, because one passing state doesn't clear the others.
  if (entry != errors.end() && entry->second.reason != "inspect" && failedInRun.count(testCase.name) == 0) {
    // Copied before erase() invalidates the iterator. The copy lets restorePassed() put the entry
    // back if a later state fails.
    passes[testCase.name] = entry->second;
    errors.erase(entry);
  }
  wrapped->reportPass(testCase, comment);
}

// Replaced means the wrapped listener has already been told and the caller must stop; Reported
// means the caller still has to record and forward. The comment may be overwritten with the stored
// text.
KnownErrorChecker::Outcome KnownErrorChecker::applyAction(const TestCase& testCase, std::string& comment) {
  // Noted first, so a later pass of the same case can't remove its entry.
  failedInRun.insert(testCase.name);
  // A state of an update case may pass before another state of it fails.
  if (errors.count(testCase.name) == 0) restorePassed(testCase.name);
  // Looked up only now, because restorePassed() may just have put the entry back.
  const auto entry = errors.find(testCase.name);
  if (entry == errors.end()) return Outcome::Reported;
  if (!entry->second.comment.empty() && refreshed.count(testCase.name) == 0) comment = entry->second.comment;
  if (entry->second.action == "skip") {
    wrapped->reportSkip(testCase, entry->second.comment);
    return Outcome::Replaced;
  }
  if (entry->second.action == "pass") {
    wrapped->reportPass(testCase, entry->second.comment);
    return Outcome::Replaced;
  }
  return Outcome::Reported;
}

// Brings back a known error that an earlier state of the case had moved to the passes; false when there is none.
bool KnownErrorChecker::restorePassed(const std::string& name) {
  const auto passed = passes.find(name);
  if (passed == passes.end()) return false;
  errors[name] = passed->second;
  passes.erase(passed);
  return true;
}

void KnownErrorChecker::recordFailure(const TestCase& testCase, const char* reason, const std::string& comment) {
  // A name enters failures once: the entry made below is found when a second state fails, so two
  // failing states give one line in the summary.
  if (errors.count(testCase.name) == 0 && !restorePassed(testCase.name)) failures.push_back(testCase.name);
  // A stored action survives, as only reason and comment are rewritten.
  Error& entry = errors[testCase.name];
  entry.reason = reason;
  entry.comment = comment;
}

void KnownErrorChecker::failure(const TestCase& testCase, const std::string& comment, const char* reason,
                                const std::function<void(const std::string&)>& forward) {
  std::string reported = comment;
  if (applyAction(testCase, reported) == Outcome::Replaced) return;
  recordFailure(testCase, reason, reported);
  forward(reported);
}

void KnownErrorChecker::reportFail(const TestCase& testCase, const std::string& actualResult,
                                   const std::vector<std::string>& expectedResults, const std::string& comment) {
  // The lambda runs before failure() returns, so capturing by reference is enough.
  failure(testCase, comment, "result failure", [&](const std::string& reported) {
    wrapped->reportFail(testCase, actualResult, expectedResults, reported);
  });
}

void KnownErrorChecker::reportFailNoError(const TestCase& testCase, const std::string& actualResult,
                                          const std::string& comment) {
  failure(testCase, comment, "no error failure",
          [&](const std::string& reported) { wrapped->reportFailNoError(testCase, actualResult, reported); });
}

void KnownErrorChecker::reportFailUnexpectedError(const TestCase& testCase, const std::string& unexpectedError,
                                                  const std::string& comment) {
  failure(testCase, comment, "error failure", [&](const std::string& reported) {
    wrapped->reportFailUnexpectedError(testCase, unexpectedError, reported);
  });
}

void KnownErrorChecker::reportInspect(const TestCase& testCase, const std::string& actualResult,
                                      const std::vector<std::string>& expectedResults, const std::string& comment) {
  std::string reported = comment;
  if (applyAction(testCase, reported) == Outcome::Replaced) return;
  // An inspection is no unexpected failure, but it does undo a pass of an earlier state.
  if (errors.count(testCase.name) == 0) restorePassed(testCase.name);
  Error& entry = errors[testCase.name];
  // This reason keeps a later pass from moving the entry to passes.
  entry.reason = "inspect";
  entry.comment = reported;
  wrapped->reportInspect(testCase, actualResult, expectedResults, reported);
}
