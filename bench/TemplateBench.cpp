// The built-in template rules: `apply templates .` over an XMark document,
// beside `for $t in .//text() return text { $t }`, which makes the same text
// nodes; one identity rule matching every node; and the built-in rules down
// documents nested n, 2n, 4n and 8n deep.
// Each result is pulled whole; times are reported per node of the document.
// XMark 0.1 is $VANTOR_XMARK or the shared copy beside the repository;
// factor 1 is read from $VANTOR_XMARK_1 or /tmp/auction-1.xml:
//   gunzip -c ../shared/bench/xmark/auction-1.xml.gz > /tmp/auction-1.xml
#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/UTF8Str.hpp>
#include <vantor/utils/VantorPlatformUtils.hpp>
#include <vantor/utils/XStr.hpp>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

const char16_t builtInRules[] = u"apply templates .";
const char16_t textCopies[] = u"for $t in .//text() return text { $t }";
const char16_t nodeCount[] = u"count(.//node())";
// One rule for every node, as the identity transform of a stylesheet writes it.
const char16_t identityRule[] =
    u"declare template matches @* | node() {\n"
    u"  typeswitch (.) case element() return element { node-name(.) } { apply templates (@*, node()) }\n"
    u"  default return .\n"
    u"};\n"
    u"apply templates .";

std::string xmarkFile(bool factorOne) {
  const char* given = std::getenv(factorOne ? "VANTOR_XMARK_1" : "VANTOR_XMARK");
  if (given != nullptr) return given;
  return factorOne ? "/tmp/auction-1.xml" : VANTOR_XMARK_FILE;
}

/// A query compiled with the extensions, and a document loaded for it.
class LoadedQuery {
public:
  explicit LoadedQuery(const char16_t* text)
    : query_(Vantor::parse(text, Vantor::createContext(VantorEnums::LANG_EXTENSIONS))),
      loader_(query_->createDynamicContext()) {}

  bool loadFile(const std::string& path) {
    if (!std::ifstream(path).good()) return false;
    LocalFileInputSource source(XStr(path.c_str()).str());
    document_ = loader_->parseDocument(source, nullptr, nullptr);
    return true;
  }
  void loadText(const std::string& text) {
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "deep.xml");
    document_ = loader_->parseDocument(source, nullptr, nullptr);
  }

  /// Pulls every item of one run; returns how many there were.
  long run() const {
    AutoDelete<DynamicContext> context(query_->createDynamicContext());
    Result result = query_->execute(document_, context.get());
    long items = 0;
    while (result->next(context.get()).notNull()) ++items;
    return items;
  }
  /// The number of nodes below the document node.
  long nodes() const {
    LoadedQuery counter(nodeCount);
    AutoDelete<DynamicContext> context(counter.query_->createDynamicContext());
    Result result = counter.query_->execute(document_, context.get());
    return std::stol(UTF8Str(result->next(context.get())->asString(context.get())).str());
  }

private:
  AutoDelete<XQQuery> query_;
  AutoDelete<DynamicContext> loader_;
  Node::Ptr document_;
};

void perNode(benchmark::State& state, long nodes) {
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["per node"] = benchmark::Counter(static_cast<double>(nodes),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

void xmark(benchmark::State& state, const char16_t* text) {
  LoadedQuery query(text);
  const std::string path = xmarkFile(state.range(0) == 1);
  if (!query.loadFile(path)) {
    state.SkipWithError(("no document at " + path).c_str());
    return;
  }
  const long nodes = query.nodes();
  long items = 0;
  for (auto _ : state) items = query.run();
  state.counters["items"] = static_cast<double>(items);
  perNode(state, nodes);
}

void BM_BuiltInRules(benchmark::State& state) {
  xmark(state, builtInRules);
}
void BM_TextCopies(benchmark::State& state) {
  xmark(state, textCopies);
}
void BM_IdentityRule(benchmark::State& state) {
  xmark(state, identityRule);
}
// Arguments: 0 for XMark 0.1, 1 for XMark 1.
BENCHMARK(BM_BuiltInRules)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextCopies)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdentityRule)->Arg(0)->Unit(benchmark::kMillisecond);

/// Elements nested `depth` deep around one text.
void BM_BuiltInRulesDeep(benchmark::State& state) {
  const long depth = state.range(0);
  std::string text;
  for (long i = 0; i < depth; ++i) text += "<e>";
  text += "leaf";
  for (long i = 0; i < depth; ++i) text += "</e>";
  LoadedQuery query(builtInRules);
  query.loadText(text);
  for (auto _ : state) benchmark::DoNotOptimize(query.run());
  perNode(state, depth + 1);
}
BENCHMARK(BM_BuiltInRulesDeep)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  VantorPlatformUtils::initialize();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  VantorPlatformUtils::terminate();
  return 0;
}
