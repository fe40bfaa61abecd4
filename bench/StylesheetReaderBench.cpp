// The stylesheet reader's growth: stylesheets of n templates, of n nested literal
// result elements and of one text joined from n CDATA sections, each read to
// its last token at n, 2n, 4n and 8n; reports units of n read per second.
#include "parser/XercesXSLT2Lexer.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/utils/VantorPlatformUtils.hpp>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <benchmark/benchmark.h>

#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

const std::string OPEN = "<xsl:stylesheet version='2.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>";
const std::string CLOSE = "</xsl:stylesheet>";

std::string templates(int n) {
  std::string text = OPEN;
  for (int i = 0; i < n; ++i)
    text += "<xsl:template match='a/b[@c = " + std::to_string(i) + "]' mode='m'><r x='{.}'>t</r></xsl:template>\n";
  return text + CLOSE;
}

std::string nested(int n) {
  std::string text = OPEN + "<xsl:template name='t'>";
  for (int i = 0; i < n; ++i) text += "<e>";
  for (int i = 0; i < n; ++i) text += "</e>";
  return text + "</xsl:template>" + CLOSE;
}

std::string chunks(int n) {
  std::string text = OPEN + "<xsl:template name='t'><e>";
  for (int i = 0; i < n; ++i) text += "text<![CDATA[<cdata>]]>";
  return text + "</e></xsl:template>" + CLOSE;
}

/// Reads `text` to its last token once per iteration, each time in a new context.
void read(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    state.PauseTiming();
    AutoDelete<DynamicContext> context(Vantor::createContext(Vantor::LANG_XSLT));
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "bench.xsl");
    state.ResumeTiming();
    XercesXSLT2Lexer lexer(context.get(), source, context->getLanguage());
    yystype value{};
    yyltype location{};
    int tokens = 0;
    while (lexer.yylex(&value, &location) != 0) ++tokens;
    benchmark::DoNotOptimize(tokens);
  }
  state.SetComplexityN(state.range(0));
  // Steady across the sizes when the reading is linear.
  state.counters["units"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Templates(benchmark::State& state) {
  read(state, templates(static_cast<int>(state.range(0))));
}
void BM_NestedElements(benchmark::State& state) {
  read(state, nested(static_cast<int>(state.range(0))));
}
void BM_JoinedTextChunks(benchmark::State& state) {
  read(state, chunks(static_cast<int>(state.range(0))));
}

BENCHMARK(BM_Templates)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_NestedElements)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_JoinedTextChunks)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

int main(int argc, char** argv) {
  VantorPlatformUtils::initialize(XMLPlatformUtils::fgMemoryManager);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  VantorPlatformUtils::terminate();
  return 0;
}
