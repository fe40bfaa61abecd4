// Queued cases, the features this engine lacks, and the replay of the verdicts in catalog order.
#include "XQTSRunner.hpp"

#include "CaseEvaluator.hpp"
#include "CaseRecorder.hpp"
#include "ScratchDirectory.hpp"

#include <vantor/harness/TestCase.hpp>
#include <vantor/xerces/XercesConfiguration.hpp>

#include <algorithm>
#include <cctype>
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

/// The first element of the XSLT namespace in `stylesheet` outside the
/// subset the engine builds, or "" when there is none. Elements are found
/// by the usual "xsl:" prefix.
std::string unsupportedInstruction(const std::string& stylesheet) {
  static const char* const subset[] = {
      "stylesheet", "transform", "template", "function", "value-of", "text", "apply-templates", "call-template",
      "with-param", "sequence", "param", "choose", "when", "otherwise", "if", "variable", "comment",
      "processing-instruction", "document", "attribute", "analyze-string", "matching-substring",
      "non-matching-substring", "copy-of", "copy", "for-each", "output", "import-schema", "element", "namespace"};
  for (std::size_t at = stylesheet.find("<xsl:"); at != std::string::npos; at = stylesheet.find("<xsl:", at + 1)) {
    std::size_t end = at + 5;
    while (end < stylesheet.size() && (std::isalnum(static_cast<unsigned char>(stylesheet[end])) != 0 ||
                                       stylesheet[end] == '-'))
      ++end;
    const std::string name = stylesheet.substr(at + 5, end - at - 5);
    if (std::find(std::begin(subset), std::end(subset), name) == std::end(subset)) return "xsl:" + name;
  }
  return std::string();
}

/// Groups of the full-text suite for what this engine does not build: the
/// match options and selections it refuses (stemming and thesauri are taken
/// as empty, stop words, wildcards, languages, ignore, times and weights are
/// refused) and scores.
bool notBuiltFullTextGroup(const std::string& group) {
  static const char* const groups[] = {
      "FTTimes", "FTTimesUnconstrained", "FTWildcard", "FTThesaurus", "FTStemming", "FTDiacritics",
      "FTStopWord", "FTStopWordUnconstrained", "FTLanguage", "FTLanguageUnconstrained", "FTIgnoreOption",
      "IgnoreUnconstrained", "Weight", "NegativeWeights", "ForScoreExpr", "LetScoreExpr", "ScoringUnconstrained",
      "UseCase-WILDCARD", "UseCase-STEMMING", "UseCase-THESAURUS", "UseCase-STOP-WORD", "UseCase-IGNORE",
      "UseCase-SCORE"};
  return std::find(std::begin(groups), std::end(groups), group) != std::end(groups);
}

/// The static errors this engine raises for what it refuses: occurs, stop
/// words, ignore, scores and unknown thesauri. A case accepting one of them
/// applies whatever its group.
bool acceptsRefusal(const TestCase& testCase) {
  static const char* const codes[] = {"FTST0005", "FTST0006", "FTST0007", "FTST0014", "FTST0018"};
  return std::any_of(testCase.expectedErrors.begin(), testCase.expectedErrors.end(), [](const std::string& code) {
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
  });
}

/// Why a case of the full-text suite does not apply; empty when it does.
std::string fullTextReason(const TestCase& testCase, const std::vector<std::string>& groups) {
  if (acceptsRefusal(testCase)) return std::string();
  for (const std::string& group : groups)
    if (notBuiltFullTextGroup(group)) return "not applicable: the group is for a full-text feature that is not built";
  if (!testCase.auxURIs.empty())
    return "not applicable: the case needs a " + testCase.auxURIs.front().first + " source, which is not built";
  return std::string();
}

}  // namespace

XQTSRunner::XQTSRunner(CaseRecorder* recorder, VantorConfiguration* configuration)
  : CatalogTestRunner(recorder), recorder(recorder), configuration(configuration) {
  recorder->setSelection([this](const TestCase& testCase) { return isSelected(testCase); });
}

XQTSRunner::~XQTSRunner() = default;

std::string XQTSRunner::unsupportedReason(const TestCase& testCase) const {
  if (testCase.xslt) {
    const std::string missing = unsupportedInstruction(testCase.query);
    if (!missing.empty()) return "the XSLT subset has no " + missing;
  }
  if (isFullTextSuite()) {
    const std::string reason = fullTextReason(testCase, getGroupPath());
    if (!reason.empty()) return reason;
  }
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

bool XQTSRunner::isFullTextSuite() const {
  return getCatalogNamespace() == fullTextCatalogNamespace;
}

Vantor::Language XQTSRunner::language() const {
  if (isUpdateSuite()) return static_cast<Vantor::Language>(Vantor::LANG_XQUERY | Vantor::LANG_UPDATE);
  if (isFullTextSuite()) return static_cast<Vantor::Language>(Vantor::LANG_XQUERY | Vantor::LANG_FULL_TEXT);
  return Vantor::LANG_XQUERY;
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
  return CaseEvaluator(getSchemaLocations(), configuration, language()).evaluate(testCase, inputs);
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
  const CaseEvaluator evaluator(getSchemaLocations(), configuration, language());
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
