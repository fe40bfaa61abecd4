// The driver of the query-level tests: every case of tests/queries/**/*.xqt
// becomes a test <area>_<file>.<case>, compiled through the facade, run with
// partial evaluation on and off, on a deep copy of the compiled tree and with
// document projection off (all must agree) and serialised. A case that reads
// or builds nodes also runs on the DOM store, and must agree there too
// (updating cases pin the compact store's refusal unless `store dom` makes
// them the DOM store's alone). VANTOR_QUERY_STORE=dom runs every case on the DOM store alone (with a
// gtest filter, a file), =compact on the compact store alone.
#include "QueryFile.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/VantorEnums.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/XQGlobalVariable.hpp>
#include <vantor/events/EventSerializer.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/fastxdm/FastXDMConfiguration.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/ATDoubleOrDerived.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/VantorPlatformUtils.hpp>
#include <vantor/utils/XStr.hpp>
#include <vantor/xerces/XercesConfiguration.hpp>

#include "support/TestSupport.hpp"
#include "support/TreeParts.hpp"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace vt {
namespace {

/// What one compile-and-run gave.
struct Outcome {
  bool error = false;
  std::string code;
  std::string reason;
  std::string text;
  /// Set when a copied tree shared a part with its source or differed from it.
  std::string shared;
};

/// The implicit timezone and the current time every case sees.
const XMLCh fixedTimezone[] = u"-PT5H";
constexpr std::time_t fixedTime = 1136030400;  // 2005-12-31T12:00:00Z

std::string serialise(const Item::Ptr& item, DynamicContext* context) {
  if (item->isAtomicValue()) return utf8(item->asString(context));
  MemBufFormatTarget target(1023, XMLPlatformUtils::fgMemoryManager);
  EventSerializer serializer("UTF-8", "1.0", &target, XMLPlatformUtils::fgMemoryManager);
  serializer.setXMLDeclaration(false);
  item->generateEvents(&serializer, context, true, true);
  serializer.endEvent();
  return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}

/// The value of a `bind` literal: a quoted string, a number, or
/// xs:type("lexical form").
AnyAtomicType::Ptr bindingValue(const std::string& literal, DynamicContext* context) {
  ItemFactory* factory = context->getItemFactory();
  const char quote = literal[0];
  if (quote == '"' || quote == '\'') return factory->createString(XStr(literal.substr(1, literal.size() - 2).c_str()).str(), context);
  const std::size_t open = literal.find('(');
  if (literal.compare(0, 3, "xs:") == 0 && open != std::string::npos) {
    const std::string type = literal.substr(3, open - 3);
    const std::string value = literal.substr(open + 2, literal.size() - open - 4);
    return factory->createDerivedFromAtomicType(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, XStr(type.c_str()).str(),
                                                XStr(value.c_str()).str(), context);
  }
  if (literal.find_first_of("eE") != std::string::npos) return factory->createDouble(XStr(literal.c_str()).str(), context);
  if (literal.find('.') != std::string::npos) return factory->createDecimal(XStr(literal.c_str()).str(), context);
  return factory->createInteger(XStr(literal.c_str()).str(), context);
}

/// Declares every bound variable with the static type of its value, so that
/// the query may refer to it.
void declareBindings(const QueryCase& c, DynamicContext* staticContext) {
  XPath2MemoryManager* mm = staticContext->getMemoryManager();
  for (const QueryBinding& binding : c.bindings) {
    const AnyAtomicType::Ptr value = bindingValue(binding.literal, staticContext);
    // It lives as long as the context, which keeps a reference to it.
    StaticAnalysis* analysis = new (mm->allocate(sizeof(StaticAnalysis))) StaticAnalysis(mm);
    analysis->getStaticType() = StaticType::create(value->getPrimitiveTypeIndex());
    staticContext->getVariableTypeStore()->declareGlobalVar(
        nullptr, mm->getPooledString(XStr(binding.name.c_str()).str()), *analysis, nullptr);
  }
}

/// A context document is built through the query's projection tree for it.
void prepare(const QueryCase& c, const XQQuery& query, DynamicContext* context, const std::string& contextPath) {
  context->setImplicitTimezone(context->getItemFactory()->createDayTimeDuration(fixedTimezone, context));
  context->setCurrentTime(fixedTime);
  for (const QueryBinding& binding : c.bindings)
    context->setExternalVariable(nullptr, XStr(binding.name.c_str()).str(),
                                 Result(bindingValue(binding.literal, context)));
  if (c.contextFile.empty()) return;
  LocalFileInputSource source(XStr(contextPath.c_str()).str());
  context->setContextItem(context->parseDocument(source, nullptr, query.getContextItemProjection()));
  context->setContextPosition(1);
  context->setContextSize(1);
}

/// The plan of the tree as the grammar builds it, or as the default passes leave it.
Outcome plan(const QueryCase& c, const std::string& file) {
  Outcome outcome;
  try {
    DynamicContext* staticContext = Vantor::createContext(static_cast<Vantor::Language>(c.language));
    {
      AutoDelete<DynamicContext> guard(staticContext);
      declareBindings(c, staticContext);
      guard.release();
    }
    AutoDelete<XQQuery> query(Vantor::parse(XStr(c.query.c_str()).str(), staticContext, XStr(file.c_str()).str(),
                                            c.optimizedPlan ? 0u : static_cast<unsigned int>(Vantor::PARSE_SKIP_PASSES)));
    outcome.text = query->getQueryPlan();
    while (!outcome.text.empty() && outcome.text.back() == '\n') outcome.text.pop_back();
  } catch (const XQException& e) {
    outcome.error = true;
    outcome.reason = utf8(e.getReason());
  }
  return outcome;
}

/// Replaces `tree` by a deep copy and releases the original, so that the
/// query runs on the copy alone; a part the two share is reported in `shared`.
ASTNode* replaceByCopy(ASTNode* tree, DynamicContext* context, std::string& shared) {
  if (tree == nullptr) return tree;
  const std::set<const void*> source = vt::treeParts(tree);
  ASTNode* copy = tree->copy(context);
  for (const void* part : vt::treeParts(copy))
    if (source.count(part) != 0) shared = "the copy shares a part with its source";
  tree->release();
  return copy;
}

/// The body, the global initialisers and the function bodies of the main
/// query, each replaced by its copy.
void copyTrees(XQQuery* query, std::string& shared) {
  DynamicContext* context = query->getStaticContext();
  for (XQGlobalVariable* variable : query->getVariables())
    variable->setVariableExpr(replaceByCopy(variable->getVariableExpr(), context, shared));
  for (XQUserFunction* function : query->getFunctions())
    function->setFunctionBody(replaceByCopy(function->getFunctionBody(), context, shared));
  query->setQueryBody(replaceByCopy(query->getQueryBody(), context, shared));
}

/// How a case is compiled before it runs. DEBUG_HOOKS runs a copy of the
/// tree with a debugging hook around every expression and no listener.
enum class Mode { DEFAULT, NO_EVALUATION_PASSES, COPIED, UNPROJECTED, DEBUG_HOOKS };

enum class Store { COMPACT, DOM };

/// A store's configuration that notes whether a run made nodes: every
/// document read and every constructor goes through a sequence builder.
template <class Base>
class NoticingConfiguration : public Base {
public:
  SequenceBuilder* createSequenceBuilder(const DynamicContext* context) override {
    madeNodes = true;
    return Base::createSequenceBuilder(context);
  }
  bool madeNodes = false;
};

/// Which stores the cases run on, from VANTOR_QUERY_STORE: both (the
/// default), compact or dom.
struct StoreChoice {
  bool compact = true;
  bool dom = true;
};

StoreChoice storeChoice() {
  const char* value = std::getenv("VANTOR_QUERY_STORE");
  const std::string chosen = value != nullptr ? value : "";
  StoreChoice choice;
  if (chosen == "compact") choice.dom = false;
  if (chosen == "dom") choice.compact = false;
  return choice;
}

std::string directoryURI(const std::string& relative) {
  return "file://" + std::filesystem::absolute(dataPath(relative)).lexically_normal().generic_string() + "/";
}

/// A copy of the files an updating case may change, removed with
/// everything in it when it goes: updates write documents back, and
/// tests/data must stay as it is.
class Scratch {
public:
  explicit Scratch(const QueryCase& c) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/vantor-query-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return;
    path_ = pattern;
    if (!c.baseDir.empty()) fs::copy(dataPath(c.baseDir), path_, fs::copy_options::recursive);
    if (!c.contextFile.empty())
      fs::copy_file(dataPath(c.contextFile), path_ / fs::path(c.contextFile).filename(),
                    fs::copy_options::overwrite_existing);
  }
  ~Scratch() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::string baseURI() const { return "file://" + path_.generic_string() + "/"; }
  std::string contextFile(const QueryCase& c) const {
    return (path_ / std::filesystem::path(c.contextFile).filename()).string();
  }

private:
  std::filesystem::path path_;
};

bool isUpdating(const QueryCase& c) {
  return (c.language & VantorEnums::LANG_UPDATE) != 0;
}

/// One step of a case: `text` compiled in a context of its own and run.
void runStep(const QueryCase& c, const std::string& text, const std::string& file, Mode mode,
             VantorConfiguration* configuration, const Scratch* scratch, Outcome& outcome) {
  DynamicContext* staticContext = Vantor::createContext(static_cast<Vantor::Language>(c.language), configuration);
  {
    AutoDelete<DynamicContext> guard(staticContext);
    declareBindings(c, staticContext);
    if (scratch != nullptr) staticContext->setBaseURI(XStr(scratch->baseURI().c_str()).str());
    else if (!c.baseDir.empty()) staticContext->setBaseURI(XStr(directoryURI(c.baseDir).c_str()).str());
    if (!c.contextFile.empty()) staticContext->setContextItemType(StaticType(StaticType::DOCUMENT_TYPE, 1, 1));
    staticContext->setProjection(mode != Mode::UNPROJECTED);
    guard.release();
  }
  const unsigned int flags =
      mode == Mode::NO_EVALUATION_PASSES ? static_cast<unsigned int>(Vantor::PARSE_SKIP_EVALUATION_PASSES)
      : mode == Mode::DEBUG_HOOKS        ? static_cast<unsigned int>(Vantor::PARSE_WITH_DEBUG_HOOKS)
                                         : 0u;
  // The query owns the context from here, also when the parse fails.
  AutoDelete<XQQuery> query(Vantor::parse(XStr(text.c_str()).str(), staticContext, XStr(file.c_str()).str(), flags));
  if (mode == Mode::COPIED || mode == Mode::DEBUG_HOOKS) {
    const std::string before = query->getQueryPlan();
    copyTrees(query.get(), outcome.shared);
    if (query->getQueryPlan() != before) outcome.shared = "the copy's plan differs from its source's";
  }
  AutoDelete<DynamicContext> context(query->createDynamicContext());
  prepare(c, *query, context.get(), scratch != nullptr ? scratch->contextFile(c) : dataPath(c.contextFile));
  Result result = c.templateName.empty() ? query->execute(context.get())
                                         : query->execute(XStr(c.templateName.c_str()).str(), context.get());
  outcome.text.clear();
  const char* separator = "";
  for (Item::Ptr item = result->next(context.get()); item.notNull(); item = result->next(context.get())) {
    outcome.text += separator + serialise(item, context.get());
    separator = " ";
  }
}

/// `madeNodes` is set when the run read or built nodes.
Outcome run(const QueryCase& c, const std::string& file, Mode mode, Store store, bool* madeNodes = nullptr) {
  Outcome outcome;
  NoticingConfiguration<FastXDMConfiguration> compact;
  NoticingConfiguration<XercesConfiguration> dom;
  VantorConfiguration* configuration = store == Store::DOM ? static_cast<VantorConfiguration*>(&dom) : &compact;
  std::unique_ptr<Scratch> scratch;
  if (store == Store::DOM && (isUpdating(c) || !c.thenQueries.empty())) scratch.reset(new Scratch(c));
  try {
    runStep(c, c.query, file, mode, configuration, scratch.get(), outcome);
    for (const std::string& next : c.thenQueries) runStep(c, next, file, mode, configuration, scratch.get(), outcome);
  } catch (const XQException& e) {
    outcome.error = true;
    outcome.reason = utf8(e.getReason());
    const std::size_t open = outcome.reason.rfind("[err:");
    if (open != std::string::npos) outcome.code = outcome.reason.substr(open + 5, outcome.reason.find(']', open) - open - 5);
  }
  if (madeNodes != nullptr) *madeNodes = compact.madeNodes || dom.madeNodes;
  return outcome;
}

bool sameOutcome(const Outcome& a, const Outcome& b) {
  return a.error == b.error && a.code == b.code && a.text == b.text;
}

/// `text` with the attributes of every start tag in sorted order: the DOM
/// store keeps an element's attributes sorted by name, the compact store in
/// the order they were made, and either order is the element's.
std::string sortedAttributes(const std::string& text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('<', at);
    if (open == std::string::npos || open + 1 >= text.size()) break;
    out.append(text, at, open - at);
    const char next = text[open + 1];
    if (next == '!' || next == '?' || next == '/') {
      const char* end = next == '?' ? "?>" : text.compare(open, 4, "<!--") == 0 ? "-->" : next == '!' ? "]]>" : ">";
      const std::size_t close = text.find(end, open);
      const std::size_t stop = close == std::string::npos ? text.size() : close + std::strlen(end);
      out.append(text, open, stop - open);
      at = stop;
      continue;
    }
    std::size_t p = open + 1;
    while (p < text.size() && text[p] != ' ' && text[p] != '>' && text[p] != '/') ++p;
    out.append(text, open, p - open);
    std::vector<std::string> attributes;
    for (;;) {
      while (p < text.size() && text[p] == ' ') ++p;
      if (p >= text.size() || text[p] == '>' || text[p] == '/') break;
      const std::size_t start = p;
      const std::size_t equals = text.find('=', p);
      if (equals == std::string::npos || equals + 1 >= text.size()) return text;
      const std::size_t close = text.find(text[equals + 1], equals + 2);
      if (close == std::string::npos) return text;
      attributes.push_back(text.substr(start, close + 1 - start));
      p = close + 1;
    }
    std::sort(attributes.begin(), attributes.end());
    for (const std::string& attribute : attributes) out += " " + attribute;
    at = p;
  }
  if (at < text.size()) out.append(text, at, std::string::npos);
  return out;
}

bool sameAcrossStores(const Outcome& a, const Outcome& b) {
  return a.error == b.error && a.code == b.code && sortedAttributes(a.text) == sortedAttributes(b.text);
}

std::string describe(const Outcome& o) {
  return o.error ? "error " + o.code + " \"" + o.reason + "\"" : "\"" + o.text + "\"";
}

class QueryCaseTest : public ::testing::Test {
public:
  QueryCaseTest(QueryCase c, std::string file) : case_(std::move(c)), file_(std::move(file)) {}

  void TestBody() override {
    if (case_.plan) {
      const Outcome written = plan(case_, file_);
      if (written.error || written.text != case_.expected)
        ADD_FAILURE_AT(file_.c_str(), case_.line) << "expected the plan\n" << case_.expected << "\ngot "
                                                  << (written.error ? written.reason : "\n" + written.text);
      return;
    }
    StoreChoice stores = storeChoice();
    if (case_.domOnly) stores.compact = false;
    const Store primary = stores.compact ? Store::COMPACT : Store::DOM;
    bool madeNodes = false;
    const Outcome folded = run(case_, file_, Mode::DEFAULT, primary, &madeNodes);
    const Outcome unfolded = run(case_, file_, Mode::NO_EVALUATION_PASSES, primary);
    const Outcome copied = run(case_, file_, Mode::COPIED, primary);
    const Outcome unprojected = run(case_, file_, Mode::UNPROJECTED, primary);
    const Outcome hooked = run(case_, file_, Mode::DEBUG_HOOKS, primary);
    const int line = case_.line;
    // The compact store refuses updates: an updating case that is not the
    // DOM store's alone pins that refusal.
    if (stores.compact && stores.dom && madeNodes && !isUpdating(case_)) {
      const Outcome onDOM = run(case_, file_, Mode::DEFAULT, Store::DOM);
      if (!sameAcrossStores(folded, onDOM))
        ADD_FAILURE_AT(file_.c_str(), line) << "the DOM store changes the outcome: " << describe(folded)
                                            << " on the compact store, " << describe(onDOM) << " on the DOM store";
    }
    if (!sameOutcome(folded, unfolded))
      ADD_FAILURE_AT(file_.c_str(), line) << "partial evaluation changes the outcome: " << describe(folded)
                                          << " with it, " << describe(unfolded) << " without";
    if (!copied.shared.empty()) ADD_FAILURE_AT(file_.c_str(), line) << copied.shared;
    if (!sameOutcome(folded, copied))
      ADD_FAILURE_AT(file_.c_str(), line) << "copying the tree changes the outcome: " << describe(folded)
                                          << " on the tree, " << describe(copied) << " on its copy";
    if (!hooked.shared.empty()) ADD_FAILURE_AT(file_.c_str(), line) << "with debugging hooks: " << hooked.shared;
    if (!sameOutcome(folded, hooked))
      ADD_FAILURE_AT(file_.c_str(), line) << "debugging hooks change the outcome: " << describe(folded)
                                          << " without them, " << describe(hooked) << " with them";
    if (!sameOutcome(folded, unprojected))
      ADD_FAILURE_AT(file_.c_str(), line) << "document projection changes the outcome: " << describe(folded)
                                          << " with it, " << describe(unprojected) << " without";
    if (case_.expectError) {
      if (!folded.error || folded.code != case_.errorCode ||
          folded.reason.find(case_.errorReasonPart) == std::string::npos)
        ADD_FAILURE_AT(file_.c_str(), line) << "expected error " << case_.errorCode << " \"" << case_.errorReasonPart
                                            << "\", got " << describe(folded);
      return;
    }
    const bool matches = stores.compact ? folded.text == case_.expected
                                        : sortedAttributes(folded.text) == sortedAttributes(case_.expected);
    if (folded.error || !matches)
      ADD_FAILURE_AT(file_.c_str(), line) << "expected \"" << case_.expected << "\", got " << describe(folded);
  }

private:
  QueryCase case_;
  std::string file_;
};

class FileProblemTest : public ::testing::Test {
public:
  explicit FileProblemTest(QueryFile file) : file_(std::move(file)) {}
  void TestBody() override { ADD_FAILURE_AT(file_.path.c_str(), file_.problemLine) << file_.problem; }

private:
  QueryFile file_;
};

/// Test names keep to letters, digits and "_": a "-" or "." would split a gtest filter.
std::string testName(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char ch) { return ch == '-' || ch == '.'; }, '_');
  return text;
}

void registerFile(const std::filesystem::path& root, const std::filesystem::path& path) {
  const std::string area = path.parent_path().lexically_relative(root).generic_string();
  std::string stem = path.filename().string();
  stem.erase(stem.size() - 4);
  const std::string suite = testName(area + "_" + stem);
  const QueryFile file = readQueryFile(path.string());
  if (!file.problem.empty()) {
    ::testing::RegisterTest(suite.c_str(), "file_format", nullptr, nullptr, file.path.c_str(), file.problemLine,
                            [file]() -> ::testing::Test* { return new FileProblemTest(file); });
    return;
  }
  for (const QueryCase& c : file.cases) {
    const std::string source = file.path;
    ::testing::RegisterTest(suite.c_str(), testName(c.name).c_str(), nullptr, nullptr, source.c_str(), c.line,
                            [c, source]() -> ::testing::Test* { return new QueryCaseTest(c, source); });
  }
}

void registerAll() {
  const std::filesystem::path root(VANTOR_QUERY_DIR);
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.path().extension() == ".xqt") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& path : files) registerFile(root, path);
}

class PlatformEnvironment : public ::testing::Environment {
public:
  void SetUp() override { VantorPlatformUtils::initialize(); }
  void TearDown() override { VantorPlatformUtils::terminate(); }
};

}  // namespace
}  // namespace vt

int main(int argc, char** argv) {
  setenv("TZ", "UTC", 1);
  tzset();
  setenv("LC_ALL", "C", 1);
  std::setlocale(LC_ALL, "C");
  ::testing::InitGoogleTest(&argc, argv);
  vt::registerAll();
  ::testing::AddGlobalTestEnvironment(new vt::PlatformEnvironment);
  return RUN_ALL_TESTS();
}
