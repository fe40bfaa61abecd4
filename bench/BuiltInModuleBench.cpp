// The functions written in XQuery at the size of real inputs: count, sum and
// reverse of ranges, the folds, filter and map, in nanoseconds per item, each
// query compiled once and run as often as the timer asks.
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/MAPM.hpp>

#include <benchmark/benchmark.h>

#include <string>

namespace {

/// Runs `text` (XQuery 3.0) with N bound to the benchmark's argument and reports the time per item.
void runQuery(benchmark::State& state, const char* text) {
  const std::string query = "declare variable $n external; " + std::string(text);
  std::u16string wide(query.begin(), query.end());
  AutoDelete<XQQuery> compiled(Vantor::parse(
      wide.c_str(), Vantor::createContext(static_cast<Vantor::Language>(Vantor::LANG_XQUERY | Vantor::LANG_LEVEL_3))));
  for (auto _ : state) {
    AutoDelete<DynamicContext> context(compiled->createDynamicContext());
    context->setExternalVariable(
        nullptr, u"n",
        Result(context->getItemFactory()->createInteger(MAPM(static_cast<long long>(state.range(0))), context.get())));
    Result result = compiled->execute(context.get());
    benchmark::DoNotOptimize(result->next(context.get()));
  }
  // Seconds over (items / 1e9): nanoseconds per item.
  state.counters["ns/item"] = benchmark::Counter(1e-9 * static_cast<double>(state.iterations() * state.range(0)),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CountOfRange(benchmark::State& state) {
  runQuery(state, "count(1 to $n)");
}
void BM_SumOfRange(benchmark::State& state) {
  runQuery(state, "sum(1 to $n)");
}
void BM_CountOfReversedRange(benchmark::State& state) {
  runQuery(state, "count(reverse(1 to $n))");
}
void BM_FoldLeft(benchmark::State& state) {
  runQuery(state, "fold-left(function($a, $b) { $a + $b }, 0, 1 to $n)");
}
void BM_FoldRight(benchmark::State& state) {
  runQuery(state, "fold-right(function($a, $b) { $a + $b }, 0, 1 to $n)");
}
// A fold whose result grows: the running sequence is handed to every call.
void BM_FoldLeftLast(benchmark::State& state) {
  runQuery(state, "fold-left(function($a, $b) { ($a, $b)[last()] }, (), 1 to $n)");
}
void BM_Filter(benchmark::State& state) {
  runQuery(state, "count(filter(function($a) { $a mod 2 eq 0 }, 1 to $n))");
}
void BM_Map(benchmark::State& state) {
  runQuery(state, "count(map(function($a) { $a + 1 }, 1 to $n))");
}
void BM_MapPairs(benchmark::State& state) {
  runQuery(state, "count(map-pairs(function($a, $b) { $a + $b }, 1 to $n, 1 to $n))");
}
void BM_Max(benchmark::State& state) {
  runQuery(state, "max(1 to $n)");
}

}  // namespace

BENCHMARK(BM_CountOfRange)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SumOfRange)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CountOfReversedRange)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FoldLeft)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FoldRight)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FoldLeftLast)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Filter)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Map)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MapPairs)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Max)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  Vantor vantor;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
