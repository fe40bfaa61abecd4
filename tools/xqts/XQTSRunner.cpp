// Queued cases, the features this engine lacks, and the replay of the verdicts in catalog order.
#include "XQTSRunner.hpp"

#include "CaseEvaluator.hpp"
#include "CaseRecorder.hpp"
#include "ScratchDirectory.hpp"

#include <vantor/harness/TestCase.hpp>
#include <vantor/xerces/XercesConfiguration.hpp>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

const char* const updateCatalogNamespace = "http://www.w3.org/2005/02/query-test-update";
const char* const fullTextCatalogNamespace = "http://www.w3.org/2005/02/query-test-full-text";

/// Whether a file: URL names an existing file; other schemes are taken as present.
bool fileExists(const std::string& url) {
  const std::string path = ScratchDirectory::filePath(url);
  struct stat status;
  return path.empty() || ::stat(path.c_str(), &status) == 0;
}

/// Groups of the update suite whose feature this engine does not claim:
/// the revalidation modes it lacks (it has all three) and fn:put of nodes
/// other than documents and elements (their "-fail" groups apply).
bool notApplicableUpdateGroup(const std::string& group) {
  static const char* const putGroups[] = {"put-comment", "put-PI", "put-attribute", "put-text"};
  const std::string unsupported = " Unsupported";
  if (group.size() > unsupported.size() &&
      group.compare(group.size() - unsupported.size(), unsupported.size(), unsupported) == 0)
    return true;
  return std::find(std::begin(putGroups), std::end(putGroups), group) != std::end(putGroups);
}

}  // namespace

XQTSRunner::XQTSRunner(CaseRecorder* recorder, VantorConfiguration* configuration)
  : CatalogTestRunner(recorder), recorder(recorder), configuration(configuration) {
  recorder->setSelection([this](const TestCase& testCase) { return isSelected(testCase); });
}

XQTSRunner::~XQTSRunner() = default;

std::string XQTSRunner::unsupportedReason(const TestCase& testCase) const {
  if (testCase.xslt) return "XSLT is not supported";
  if (getCatalogNamespace() == fullTextCatalogNamespace) return "full-text is not supported";
  for (const std::string& group : getGroupPath()) {
    if (group == "StaticTyping") return "the static typing feature is not supported";
    if (isUpdateSuite() && notApplicableUpdateGroup(group))
      return "not applicable: the group is for processors with another choice of optional features";
  }
  for (const auto& output : testCase.outputFiles)
    if (!fileExists(output.first)) return "not applicable: the expected result is missing from the suite";
  return std::string();
}

bool XQTSRunner::isUpdateSuite() const {
  return getCatalogNamespace() == updateCatalogNamespace;
}

void XQTSRunner::runCase(const TestCase& testCase, const TestCaseInputs& inputs) {
  std::size_t first = jobs.size();
  const bool sameCase = testCase.stateStep && !jobs.empty() && jobs.back().testCase.stateStep &&
                        jobs.back().testCase.name == testCase.name;
  if (sameCase) first = jobs.back().firstState;
  recorder->addJob(jobs.size());
  jobs.push_back({testCase, inputs, first});
}

TestOutcome XQTSRunner::evaluate(const TestCase& testCase, const TestCaseInputs& inputs) {
  return CaseEvaluator(getSchemaLocations(), configuration, isUpdateSuite()).evaluate(testCase, inputs);
}

TestOutcome XQTSRunner::evaluateJob(std::size_t index) {
  if (!jobs[index].testCase.stateStep) return evaluate(jobs[index].testCase, jobs[index].inputs);
  return evaluateState(index);
}

TestOutcome XQTSRunner::evaluateState(std::size_t index) {
  const Job& job = jobs[index];
  // The states before this one in time order (catalog order among equal times), then this one.
  std::vector<std::pair<std::int32_t, std::size_t>> order;
  for (std::size_t i = job.firstState; i < jobs.size() && jobs[i].firstState == job.firstState; ++i) {
    const std::pair<std::int32_t, std::size_t> at(jobs[i].testCase.stateTime, i);
    if (at <= std::make_pair(job.testCase.stateTime, index)) order.push_back(at);
  }
  std::sort(order.begin(), order.end());
  ScratchDirectory scratch;
  if (!scratch.isReady()) return {TestOutcome::Failure, "No scratch directory could be made for the case"};
  const CaseEvaluator evaluator(getSchemaLocations(), configuration, /*update=*/true);
  // Only the DOM store's documents outlive the context that read them.
  StateDocuments kept;
  StateDocuments* keep = dynamic_cast<XercesConfiguration*>(configuration) != nullptr ? &kept : nullptr;
  TestOutcome outcome{TestOutcome::Skip, std::string()};
  for (const auto& state : order) {
    const Job& step = jobs[state.second];
    outcome = evaluator.evaluate(step.testCase, scratch.relocate(step.inputs), keep);
  }
  return outcome;
}

void XQTSRunner::report(TestSuiteResultListener* target, const std::vector<TestOutcome>& outcomes) {
  listener = target;
  recorder->replay(*target, [&](std::size_t index) { reportOutcome(jobs[index].testCase, outcomes[index]); });
}
