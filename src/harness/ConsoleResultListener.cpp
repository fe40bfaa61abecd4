// Progress, totals and the account of failures of a test-suite run on the console.
#include <vantor/harness/ConsoleResultListener.hpp>

#include "HarnessUtils.hpp"

#include <vantor/harness/TestCase.hpp>

#include <iostream>

// Keeps a running verdict per test-case name, prints one progress character per case report, and
// saves the details of failures and inspections for the end. The report methods first go through
// count(), which updates the tallies; those with something to explain then call writeAccount(),
// which appends to errorStream. Group starts and ends must nest, because groupPath and depth
// follow them and each account quotes the path current at that moment. printReport() comes last:
// it writes the totals and then the saved accounts.
ConsoleResultListener::ConsoleResultListener() : ConsoleResultListener(std::cout, std::cerr) {}

// Both streams are held by reference, so they must outlive the listener.
ConsoleResultListener::ConsoleResultListener(std::ostream& out, std::ostream& err)
  : total(0), passed(0), skipped(0), inspected(0), depth(0), lineOpen(false), out(out), err(err) {}

ConsoleResultListener::~ConsoleResultListener() = default;

void ConsoleResultListener::startTestGroup(const std::string& name) {
  // A heading leaves its line open for progress characters, so a nested group has to break the
  // line before printing its own.
  if (lineOpen) out << "\n";
  out << std::string(2 * static_cast<std::size_t>(depth), ' ') << name << ": " << std::flush;
  ++depth;
  lineOpen = true;
  if (!groupPath.empty()) groupPath += ":";
  groupPath += name;
}

void ConsoleResultListener::endTestGroup() {
  if (lineOpen) out << "\n";
  --depth;
  lineOpen = false;
  // Drops the innermost name: "A:B" becomes "A", and a path without a colon becomes empty.
  const std::string::size_type colon = groupPath.rfind(':');
  groupPath.erase(colon == std::string::npos ? 0 : colon);
}

// `counter` is null for failures, whose number follows from the others.
void ConsoleResultListener::count(const TestCase& testCase, char status, std::uint32_t* counter, char progress) {
  // emplace() leaves an existing entry alone, so a name counts once in the total. A pass followed
  // by a failure keeps total at 1, takes passed from 1 to 0 and stores 'f'; a later pass then
  // changes nothing.
  const auto [entry, isNew] = statusByName.emplace(testCase.name, status);
  if (isNew) {
    ++total;
    if (counter != nullptr) ++*counter;
  } else if (entry->second == 'p') {
    // A case stays passed only while every report for it is a pass.
    --passed;
    // A repeated pass also comes through here: passed was just lowered and is raised again, so it
    // ends unchanged.
    if (counter != nullptr) ++*counter;
    entry->second = status;
  }
  out << progress << std::flush;
}

void ConsoleResultListener::reportPass(const TestCase& testCase, const std::string&) {
  count(testCase, 'p', &passed, '.');
}

void ConsoleResultListener::reportSkip(const TestCase& testCase, const std::string&) {
  count(testCase, 's', &skipped, '^');
}

void ConsoleResultListener::reportInspect(const TestCase& testCase, const std::string& actualResult,
                                          const std::vector<std::string>& expectedResults,
                                          const std::string& comment) {
  count(testCase, 'i', &inspected, ',');
  writeAccount(testCase, true, "Actual result", actualResult, &expectedResults, comment);
}

void ConsoleResultListener::reportFail(const TestCase& testCase, const std::string& actualResult,
                                       const std::vector<std::string>& expectedResults, const std::string& comment) {
  count(testCase, 'f', nullptr, '!');
  writeAccount(testCase, false, "Actual result", actualResult, &expectedResults, comment);
}

void ConsoleResultListener::reportFailNoError(const TestCase& testCase, const std::string& actualResult,
                                              const std::string& comment) {
  count(testCase, 'f', nullptr, '!');
  writeAccount(testCase, false, "Actual result", actualResult, nullptr, comment);
}

void ConsoleResultListener::reportFailUnexpectedError(const TestCase& testCase, const std::string& unexpectedError,
                                                      const std::string& comment) {
  count(testCase, 'f', nullptr, '!');
  writeAccount(testCase, false, "Actual error", unexpectedError, nullptr, comment);
}

void ConsoleResultListener::writeAccount(const TestCase& testCase, bool inspection, const char* resultTitle,
                                         const std::string& result, const std::vector<std::string>* expectedResults,
                                         const std::string& comment) {
  // Buffered rather than printed, so accounts don't interrupt the progress line; printReport()
  // writes them out.
  errorStream << harness::starLine << "\n";
  if (inspection) errorStream << "* For inspection:\n";
  testCaseToErrorStream(testCase);
  errorStream << "********** " << resultTitle << ": **********\n" << result << "\n\n";
  // Null and an empty list both leave the section out; several alternatives each get their own
  // block.
  if (expectedResults != nullptr)
    for (const std::string& expected : *expectedResults)
      errorStream << "********** Expected result: **********\n" << expected << "\n\n";
  if (!comment.empty()) errorStream << "********** Comment: **********\n" << comment << "\n\n";
}

void ConsoleResultListener::testCaseToErrorStream(const TestCase& testCase) {
  // The path is read now, so a case must be reported while its group is still open.
  errorStream << "* Test-case '" << groupPath << ":" << testCase.name << "':\n";
  errorStream << "* Query URL: " << testCase.queryURL << "\n";
  if (!testCase.contextItem.empty()) errorStream << "* Context Item: " << testCase.contextItem << "\n";
  if (!testCase.defaultCollection.empty())
    errorStream << "* Default collection: " << testCase.defaultCollection << "\n";
  for (const auto& [variable, value] : testCase.inputFiles)
    errorStream << "* Input: " << variable << " -> " << value << "\n";
  for (const auto& [variable, value] : testCase.inputURIs)
    errorStream << "* Input URI: " << variable << " -> " << value << "\n";
  for (const auto& [variable, url] : testCase.inputQueries)
    errorStream << "* Variable: " << variable << " -> " << url << "\n";
  for (const auto& [namespaceURI, module] : testCase.modules)
    errorStream << "* Module: " << namespaceURI << " -> " << module << "\n";
  for (const auto& [url, method] : testCase.outputFiles)
    errorStream << "* Output: " << method << " -> " << url << "\n";
  if (!testCase.expectedErrors.empty()) {
    errorStream << "* Errors:";
    for (const std::string& code : testCase.expectedErrors) errorStream << " " << code;
    errorStream << "\n";
  }
  errorStream << "\n********** Query: **********\n" << testCase.query << "\n\n";
}

bool ConsoleResultListener::printReport() const {
  const std::uint32_t failed = getFailed();
  // Skipped and inspected cases stay out of the base: 6 passed of 10, with 1 skipped and 1 for
  // inspection, gives 6 / 8, or 75%.
  const float passRate =
      static_cast<float>(passed) / static_cast<float>(total - inspected - skipped) * 100.0f;
  out << harness::starLine << "\n";
  out << total << " Tests, " << passed << " passed, " << failed << " failed, " << skipped << " skipped, "
      << inspected << " for inspection (" << passRate << "%)" << std::endl;
  err << errorStream.str() << std::flush;
  // Skips and inspections don't make the run fail.
  return failed == 0;
}
