// The catalog's declarations, the resolution of a case's ids to URLs, filters and the verdict on an outcome.
#include <vantor/harness/CatalogTestRunner.hpp>

#include <vantor/harness/TestCase.hpp>
#include <vantor/harness/TestSuiteResultListener.hpp>
#include <vantor/exceptions/XQException.hpp>

// Records a catalog's sources, schemas, modules and collections by id, and runs test cases with
// those ids replaced by URLs. executeTestCase filters and skips, has resolveInputs fill a
// TestCaseInputs, and passes it to runCase, whose outcome reportOutcome sends to the result checks
// or the listener. Ids are looked up when a case is executed, so declarations must be registered
// before the cases that use them. The stack of open groups serves both filtering and the
// listener's group reports.
CatalogTestRunner::CatalogTestRunner(TestSuiteResultListener* listener) : TestSuiteRunner(listener) {}

CatalogTestRunner::~CatalogTestRunner() = default;

void CatalogTestRunner::addFilter(const std::string& pattern) {
  filters.push_back(pattern);
}

void CatalogTestRunner::extraElementFound(const std::string&, const std::map<std::string, std::string>&) {}

void CatalogTestRunner::registerSource(const std::string& id, const std::string& url, const std::string& schemaId) {
  // Registering an id again replaces the earlier entry.
  sources[id] = {url, schemaId};
}

void CatalogTestRunner::registerSchema(const std::string& id, const std::string& url,
                                       const std::string& namespaceURI) {
  schemas[id] = {url, namespaceURI};
}

void CatalogTestRunner::registerModule(const std::string& id, const std::string& url) {
  // The URL is expected without its extension: "lib/m" is stored as "lib/m.xq".
  modules[id] = url + ".xq";
}

void CatalogTestRunner::openCollection(const std::string& id) {
  // The lookup alone creates the entry, so a collection without documents is still known to
  // resolveCollection; one that already exists keeps its documents.
  collections[id];
}

void CatalogTestRunner::addToCollection(const std::string& collectionId, const std::string& documentId) {
  collections[collectionId].push_back(documentId);
}

void CatalogTestRunner::setCatalogNamespace(const std::string& namespaceURI) {
  catalogNamespace = namespaceURI;
}

void CatalogTestRunner::beginTestGroup(const std::string& name) {
  // A group starts unannounced. With filters set it stays so until a selected case runs, which
  // keeps groups without a match out of the report.
  groups.push_back({name, false});
  // Without filters every group shows, as do cases the reader itself reports (a missing query file).
  if (filters.empty()) announceGroups();
}

void CatalogTestRunner::finishTestGroup() {
  if (groups.empty()) return;
  // Read before the pop destroys the entry. The listener is told of an end only for a group whose
  // start it was told of.
  const bool announced = groups.back().announced;
  groups.pop_back();
  if (announced) listener->endTestGroup();
}

void CatalogTestRunner::announceGroups() {
  // Goes from the outermost group inwards, so the listener sees the nesting in order; the flag
  // keeps later cases from starting a group again.
  for (Group& group : groups) {
    if (group.announced) continue;
    listener->startTestGroup(group.name);
    group.announced = true;
  }
}

std::vector<std::string> CatalogTestRunner::getGroupPath() const {
  std::vector<std::string> path;
  for (const Group& group : groups) path.push_back(group.name);
  return path;
}

namespace {

bool matches(const std::string& pattern, const std::string& name) {
  // A final star asks for a prefix: "fn-*" compares the first three characters, and "*" alone
  // compares none and so matches every name.
  if (!pattern.empty() && pattern.back() == '*') return name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  return pattern == name;
}

}  // namespace

bool CatalogTestRunner::isSelected(const TestCase& testCase) const {
  if (filters.empty()) return true;
  for (const std::string& pattern : filters) {
    if (matches(pattern, testCase.name)) return true;
    // The name of any open group selects the case too, so one filter can pick a whole subtree.
    for (const Group& group : groups)
      if (matches(pattern, group.name)) return true;
  }
  return false;
}

std::string CatalogTestRunner::collectionURI(const std::string& collectionId) const {
  return "urn:x-test-suite:collection:" + collectionId;
}

std::string CatalogTestRunner::unsupportedReason(const TestCase&) const {
  // An empty reason means the case can run; an override returning text makes executeTestCase skip
  // the case with that text.
  return std::string();
}

std::map<std::string, std::vector<std::string>> CatalogTestRunner::getSchemaLocations() const {
  std::map<std::string, std::vector<std::string>> locations;
  // Schemas that share a namespace are gathered under one key.
  for (const auto& entry : schemas) locations[entry.second.namespaceURI].push_back(entry.second.url);
  return locations;
}

bool CatalogTestRunner::resolveDocument(const std::string& id, TestCaseInputs& inputs, std::string& url,
                                        std::string& problem) const {
  const auto source = sources.find(id);
  if (source == sources.end()) {
    problem = "Unknown source: " + id;
    return false;
  }
  url = source->second.url;
  // A source declared without a schema is complete once its URL is known.
  if (source->second.schemaId.empty()) return true;
  const auto schema = schemas.find(source->second.schemaId);
  if (schema == schemas.end()) {
    problem = "Unknown schema: " + source->second.schemaId;
    return false;
  }
  inputs.documentSchemas[url] = schema->second.url;
  return true;
}

bool CatalogTestRunner::resolveCollection(const std::string& id, std::vector<std::string>& urls,
                                          TestCaseInputs& inputs, std::string& problem) const {
  const auto collection = collections.find(id);
  if (collection == collections.end()) {
    problem = "Unknown collection: " + id;
    return false;
  }
  // urls may itself be a member of inputs. That works because resolveDocument changes only
  // documentSchemas there, and so leaves the list being filled alone.
  urls.clear();
  for (const std::string& documentId : collection->second) {
    std::string url;
    if (!resolveDocument(documentId, inputs, url, problem)) return false;
    urls.push_back(url);
  }
  return true;
}

bool CatalogTestRunner::resolveInputs(const TestCase& testCase, TestCaseInputs& inputs, std::string& problem) const {
  // Starts from a clean slate, so nothing carries over from an earlier case. After a false return
  // the inputs are only partly filled and must not be run.
  inputs = TestCaseInputs();
  // An XSLT case names its principal source by URL already.
  if (testCase.xslt)
    inputs.contextItem = testCase.contextItem;
  else if (!testCase.contextItem.empty() && !resolveDocument(testCase.contextItem, inputs, inputs.contextItem, problem))
    return false;
  for (const auto& [variable, id] : testCase.inputFiles)
    if (!resolveDocument(id, inputs, inputs.documentVariables[variable], problem)) return false;
  for (const auto& [variable, id] : testCase.inputURIs) {
    // An input URI names a document or a whole collection.
    if (sources.count(id) != 0) {
      // An id declared both as a source and as a collection is taken as the source.
      if (!resolveDocument(id, inputs, inputs.uriVariables[variable], problem)) return false;
      continue;
    }
    // The same URI is the key of the document list and the value of the variable, which is what
    // ties the two together.
    const std::string uri = collectionURI(id);
    if (!resolveCollection(id, inputs.collections[uri], inputs, problem)) return false;
    inputs.uriVariables[variable] = uri;
  }
  inputs.queryVariables = testCase.inputQueries;
  if (!testCase.defaultCollection.empty()) {
    if (!resolveCollection(testCase.defaultCollection, inputs.defaultCollection, inputs, problem)) return false;
    // The flag tells a default collection that is empty from having none at all.
    inputs.hasDefaultCollection = true;
  }
  for (const auto& [namespaceURI, id] : testCase.modules) {
    const auto module = modules.find(id);
    if (module == modules.end()) {
      problem = "Unknown module: " + id;
      return false;
    }
    // Appending lets one namespace have several module locations.
    inputs.modules[namespaceURI].push_back(module->second);
  }
  return true;
}

void CatalogTestRunner::reportOutcome(const TestCase& testCase, const TestOutcome& outcome) const {
  switch (outcome.kind) {
    case TestOutcome::Result:
      testResults(testCase, outcome.text);
      return;
    case TestOutcome::Error:
      testErrors(testCase, outcome.text);
      return;
    case TestOutcome::Failure:
      listener->reportAbort(testCase, TestSuiteResultListener::Abort::Crash, outcome.text);
      return;
    case TestOutcome::Skip:
      listener->reportSkip(testCase, outcome.text);
      return;
    case TestOutcome::TimeOut:
      listener->reportAbort(testCase, TestSuiteResultListener::Abort::TimeOut, outcome.text);
      return;
  }
  // Each case above returns, so only a value outside the listed kinds gets here.
  VANTOR_UNREACHABLE(u"CatalogTestRunner::reportOutcome: unknown outcome kind");
}

void CatalogTestRunner::executeTestCase(const TestCase& testCase) {
  // The filter comes before announceGroups so that an unselected case leaves no trace, whereas a
  // skipped one still appears within its groups.
  if (!isSelected(testCase)) return;
  announceGroups();
  if (listener->isSkippedTest(testCase.name)) {
    listener->reportSkip(testCase, "listed as skipped");
    return;
  }
  const std::string reason = unsupportedReason(testCase);
  if (!reason.empty()) {
    listener->reportSkip(testCase, reason);
    return;
  }
  TestCaseInputs inputs;
  std::string problem;
  if (!resolveInputs(testCase, inputs, problem)) {
    // An id the catalog does not declare counts as a failure rather than a skip, with a text such
    // as "Bad test! Unknown source: x".
    listener->reportFail(testCase, "", {}, "Bad test! " + problem);
    return;
  }
  runCase(testCase, inputs);
}

void CatalogTestRunner::runCase(const TestCase& testCase, const TestCaseInputs& inputs) {
  reportOutcome(testCase, evaluate(testCase, inputs));
}
