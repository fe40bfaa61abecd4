// Queued cases, the features this engine lacks, and the replay of the verdicts in catalog order.
#include "XQTSRunner.hpp"

#include "CaseEvaluator.hpp"
#include "CaseRecorder.hpp"

#include <vantor/harness/TestCase.hpp>

#include <cctype>
#include <string>

#include <sys/stat.h>

namespace {

const char* const updateCatalogNamespace = "http://www.w3.org/2005/02/query-test-update";
const char* const fullTextCatalogNamespace = "http://www.w3.org/2005/02/query-test-full-text";

/// Whether a file: URL names an existing file; other schemes are taken as present.
bool fileExists(const std::string& url) {
  const std::string scheme = "file://";
  if (url.compare(0, scheme.size(), scheme) != 0) return true;
  std::string path;
  for (std::size_t i = scheme.size(); i < url.size(); ++i) {
    if (url[i] == '%' && i + 2 < url.size() && std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(url[i + 2]))) {
      path += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      path += url[i];
    }
  }
  struct stat status;
  return ::stat(path.c_str(), &status) == 0;
}

}  // namespace

XQTSRunner::XQTSRunner(CaseRecorder* recorder, VantorConfiguration* configuration)
  : CatalogTestRunner(recorder), recorder(recorder), configuration(configuration) {
  recorder->setSelection([this](const TestCase& testCase) { return isSelected(testCase); });
}

XQTSRunner::~XQTSRunner() = default;

std::string XQTSRunner::unsupportedReason(const TestCase& testCase) const {
  if (testCase.xslt) return "XSLT is not supported";
  if (getCatalogNamespace() == updateCatalogNamespace) return "the update facility is not supported";
  if (getCatalogNamespace() == fullTextCatalogNamespace) return "full-text is not supported";
  for (const std::string& group : getGroupPath())
    if (group == "StaticTyping") return "the static typing feature is not supported";
  for (const auto& output : testCase.outputFiles)
    if (!fileExists(output.first)) return "not applicable: the expected result is missing from the suite";
  return std::string();
}

void XQTSRunner::runCase(const TestCase& testCase, const TestCaseInputs& inputs) {
  recorder->addJob(jobs.size());
  jobs.push_back({testCase, inputs});
}

TestOutcome XQTSRunner::evaluate(const TestCase& testCase, const TestCaseInputs& inputs) {
  return CaseEvaluator(getSchemaLocations(), configuration).evaluate(testCase, inputs);
}

TestOutcome XQTSRunner::evaluateJob(std::size_t index) {
  return evaluate(jobs[index].testCase, jobs[index].inputs);
}

void XQTSRunner::report(TestSuiteResultListener* target, const std::vector<TestOutcome>& outcomes) {
  listener = target;
  recorder->replay(*target, [&](std::size_t index) { reportOutcome(jobs[index].testCase, outcomes[index]); });
}
