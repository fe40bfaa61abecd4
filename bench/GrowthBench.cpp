// Growth of costs that once grew faster than the work: recursion streamed and
// pulled, tail calls through function items, long tokens, long operator
// chains, and huge ranges.
// Each family runs at n, 2n, 4n and 8n; linear work keeps each doubling
// within about 2.3 times, and work that needs no reading stays flat.
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/MAPM.hpp>

#include "CountingHandler.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Runs generated XQuery texts under Google Benchmark at four doubling sizes and reports mostly
// time per unit of size, so that linear cost shows as a steady figure. The BM_ functions only
// choose a query and pass it to one of four runners. runQuery and runRange compile once outside
// the timed loop and bind the size as $n, while runLexer and runChain build the size into the text
// and compile inside the loop, since compiling is part of what they measure. Road decides whether
// runQuery pulls items from a result or has the query push events into a handler.
enum class Road { PULLED, STREAMED };

XQQuery* compile(const std::string& text, unsigned int flags = 0) {
  // Widens byte by byte, one UTF-16 unit per char, so query texts must stay plain ASCII.
  const std::u16string wide(text.begin(), text.end());
  return Vantor::parse(wide.c_str(),
                       Vantor::createContext(static_cast<Vantor::Language>(Vantor::LANG_XQUERY | Vantor::LANG_LEVEL_3)),
                       nullptr, flags);
}

/// Runs `text` with $n bound to the benchmark's argument: every item pulled,
/// or the result streamed into an event handler.
void runQuery(benchmark::State& state, const char* text, Road road, unsigned int flags = 0) {
  // Compiled before the timed loop and before $n has a value, so the recursion cannot be worked
  // out at compile time and compiling is not measured.
  AutoDelete<XQQuery> query(compile("declare variable $n external; " + std::string(text), flags));
  for (auto _ : state) {
    // Each iteration gets its own dynamic context, so nothing evaluated in one is carried into the
    // next. Its creation and release are inside the timing.
    AutoDelete<DynamicContext> context(query->createDynamicContext());
    context->setExternalVariable(
        nullptr, u"n",
        Result(context->getItemFactory()->createInteger(MAPM(static_cast<long long>(state.range(0))), context.get())));
    // Here the query drives the handler itself and there is no result to pull, so the loop moves
    // straight on.
    if (road == Road::STREAMED) {
      CountingHandler events;
      query->execute(&events, context.get());
      benchmark::DoNotOptimize(events.events);
      continue;
    }
    Result result = query->execute(context.get());
    while (Item::Ptr item = result->next(context.get())) benchmark::DoNotOptimize(item);
  }
  // The rate flag divides by the elapsed time and the invert flag takes the reciprocal, which
  // leaves nanoseconds per unit of n. One iteration with n = 125000 in 0.025 s: 0.000125 / 0.025 =
  // 0.005, inverted 200 ns.
  state.counters["ns/n"] = benchmark::Counter(1e-9 * static_cast<double>(state.iterations() * state.range(0)),
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The recursive call is the last thing the function does: f(3), f(2), f(1), f(0), then 0.
const char* const countDown = "declare function local:f($n) { if ($n = 0) then 0 else local:f($n - 1) }; ";
// Counts up in the second argument: f(3, 0), f(2, 1), f(1, 2), f(0, 3) gives 3. If $acc + 1 were
// handed on unevaluated, n additions would pile up, which this family would show.
const char* const accumulate =
    "declare function local:f($n, $acc) { if ($n = 0) then $acc else local:f($n - 1, $acc + 1) }; ";
// The same recursion with declared types, which adds a check of both arguments and of the result
// to every call.
const char* const accumulateTyped =
    "declare function local:f($n as xs:integer, $acc as xs:integer) as xs:integer "
    "{ if ($n = 0) then $acc else local:f($n - 1, $acc + 1) }; ";

void BM_TailCallStreamed(benchmark::State& state) {
  // The temporary string lives until the end of the full expression, so the pointer stays valid
  // for the whole of runQuery. The functions below rely on the same rule.
  runQuery(state, (std::string(countDown) + "local:f($n)").c_str(), Road::STREAMED);
}
void BM_TailCallInConstructor(benchmark::State& state) {
  // The call now supplies an element's content instead of being the query's whole result.
  runQuery(state, (std::string(countDown) + "<a>{local:f($n)}</a>").c_str(), Road::STREAMED);
}
void BM_AccumulatorStreamed(benchmark::State& state) {
  runQuery(state, (std::string(accumulate) + "local:f($n, 0)").c_str(), Road::STREAMED);
}
void BM_AccumulatorInConstructor(benchmark::State& state) {
  runQuery(state, (std::string(accumulate) + "<a>{local:f($n, 0)}</a>").c_str(), Road::STREAMED);
}
void BM_AccumulatorTypedStreamed(benchmark::State& state) {
  runQuery(state, (std::string(accumulateTyped) + "local:f($n, 0)").c_str(), Road::STREAMED);
}
void BM_AccumulatorTypedInConstructor(benchmark::State& state) {
  runQuery(state, (std::string(accumulateTyped) + "<a>{local:f($n, 0)}</a>").c_str(), Road::STREAMED);
}
void BM_AccumulatorPulled(benchmark::State& state) {
  // The accumulator yields a single integer, so count() gives 1 whatever n is, and the time goes
  // into the recursion.
  runQuery(state, (std::string(accumulate) + "count(local:f($n, 0))").c_str(), Road::PULLED);
}
// A sequence built by recursion, its last member the call.
void BM_SequenceTailPulled(benchmark::State& state) {
  // f(3) yields 3, 2, 1 and then the empty sequence, so the count equals n. Unlike the
  // accumulator, both the depth and the number of items grow.
  runQuery(state, "declare function local:f($n) { if ($n = 0) then () else ($n, local:f($n - 1)) }; count(local:f($n))",
           Road::PULLED);
}
void BM_TailCallThroughItems(benchmark::State& state) {
  // A let variable is not in scope in its own initialiser, so the function receives itself as an
  // argument in order to recurse.
  runQuery(state,
           "let $f := function($f, $n) { if ($n = 0) then 0 else $f($f, $n - 1) } return $f($f, $n)",
           Road::PULLED);
}

/// Compiles a query holding one token of `state.range(0)` characters.
void runLexer(benchmark::State& state, const char* before, const char* after) {
  // The text is built once, outside the timing. Only the run of 'a' grows; the text around it is
  // constant.
  const std::string text = before + std::string(static_cast<std::size_t>(state.range(0)), 'a') + after;
  for (auto _ : state) {
    AutoDelete<XQQuery> query(compile(text));
    benchmark::DoNotOptimize(query.get());
  }
  // The same inverted rate as in runQuery, here per character of the long token.
  state.counters["ns/char"] = benchmark::Counter(1e-9 * static_cast<double>(state.iterations() * state.range(0)),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_LongStringLiteral(benchmark::State& state) {
  runLexer(state, "string-length(\"", "\")");
}
void BM_LongComment(benchmark::State& state) {
  // A comment alone is no query, so the 1 after it supplies the body.
  runLexer(state, "(:", ":) 1");
}
void BM_LongElementContent(benchmark::State& state) {
  runLexer(state, "string-length(<a>", "</a>)");
}

// A chain of n operators through first operands, compiled and run, with $x
// bound to 1 so that nothing folds.
void runChain(benchmark::State& state, const char* before, const char* first, const char* next, const char* after) {
  std::string text = "declare variable $x external; ";
  text += before;
  text += first;
  // Starts at 1 because the first operand is already in place: with an argument of 3,
  // BM_AdditionChain builds $x + $x + $x, three operands and two operators.
  for (long long i = 1; i < state.range(0); ++i) text += next;
  text += after;
  for (auto _ : state) {
    // Parsing and static analysis of a deep operator tree can outgrow its evaluation, so both stay
    // inside the loop.
    AutoDelete<XQQuery> query(compile(text));
    AutoDelete<DynamicContext> context(query->createDynamicContext());
    context->setExternalVariable(nullptr, u"x", Result(context->getItemFactory()->createInteger(1, context.get())));
    Result result = query->execute(context.get());
    while (Item::Ptr item = result->next(context.get())) benchmark::DoNotOptimize(item);
  }
  state.counters["ns/n"] = benchmark::Counter(1e-9 * static_cast<double>(state.iterations() * state.range(0)),
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_AdditionChain(benchmark::State& state) {
  runChain(state, "", "$x", " + $x", "");
}
void BM_OrOfComparisonsChain(benchmark::State& state) {
  // With $x bound to 1 every comparison is false, so no operand can settle the result early and
  // the whole chain has to be evaluated.
  runChain(state, "", "$x = 0", " or $x = 0", "");
}
void BM_UnionChain(benchmark::State& state) {
  // Each constructor makes a node with its own identity, so the union removes no duplicates and
  // the count equals the number of operands.
  runChain(state, "count(", "<a/>", " | <a/>", ")");
}
void BM_ExceptChain(benchmark::State& state) {
  // The first except removes <b/>, and the later ones find nothing more to remove, so the count is
  // 1 at the registered sizes.
  runChain(state, "let $a := (<a/>, <b/>) return count(", "$a", " except $a[2]", ")");
}

// The argument is the range's length in units of 10^8, so that it doubles
// from 10^9 to 8 * 10^9 items; none of them is read.
void runRange(benchmark::State& state, const char* text, unsigned int flags) {
  AutoDelete<XQQuery> query(compile("declare variable $n external; " + std::string(text), flags));
  for (auto _ : state) {
    AutoDelete<DynamicContext> context(query->createDynamicContext());
    // The product needs 64 bits: the largest argument, 80, gives 8000000000, beyond a 32-bit
    // integer. No per-n counter is set in this runner, because the time should not depend on n.
    context->setExternalVariable(
        nullptr, u"n",
        Result(context->getItemFactory()->createInteger(MAPM(state.range(0) * 100000000LL), context.get())));
    Result result = query->execute(context.get());
    while (Item::Ptr item = result->next(context.get())) benchmark::DoNotOptimize(item);
  }
}
constexpr unsigned int noEvaluation = Vantor::PARSE_SKIP_EVALUATION_PASSES;
const char* const rangeCount = "count(1 to $n)";
// Dropping 5 leaves $n - 5 items and only $n - 10 are taken, so the end of the kept part falls
// inside the range and both bounds must be worked out.
const char* const rangeDropTake = "count(vantor:take(vantor:drop(1 to $n, 5), $n - 10))";
// The range is the result of a user function, so count() meets it only through the call.
const char* const rangeThroughFunction = "declare function local:r($n) { 1 to $n }; count(local:r($n))";
void BM_RangeCount(benchmark::State& state) {
  runRange(state, rangeCount, 0);
}
void BM_RangeCountNoEvaluation(benchmark::State& state) {
  runRange(state, rangeCount, noEvaluation);
}
void BM_RangeDropTake(benchmark::State& state) {
  runRange(state, rangeDropTake, 0);
}
void BM_RangeDropTakeNoEvaluation(benchmark::State& state) {
  runRange(state, rangeDropTake, noEvaluation);
}
void BM_RangeThroughFunction(benchmark::State& state) {
  runRange(state, rangeThroughFunction, 0);
}
void BM_RangeThroughFunctionNoEvaluation(benchmark::State& state) {
  runRange(state, rangeThroughFunction, noEvaluation);
}

}  // namespace

// One fixed iteration per size, so the library does not repeat a run to find a stable count. The
// parentheses keep an expression passed as n whole when it is multiplied.
#define VANTOR_GROWTH(name, n) \
  BENCHMARK(name)->Arg(n)->Arg(2 * (n))->Arg(4 * (n))->Arg(8 * (n))->Unit(benchmark::kMillisecond)->Iterations(1)

// Sizes run from 125000 to 1000000 calls, deep enough that native stack used per call would add up
// quickly.
VANTOR_GROWTH(BM_TailCallStreamed, 125000);
VANTOR_GROWTH(BM_TailCallInConstructor, 125000);
VANTOR_GROWTH(BM_AccumulatorStreamed, 125000);
VANTOR_GROWTH(BM_AccumulatorInConstructor, 125000);
VANTOR_GROWTH(BM_AccumulatorTypedStreamed, 125000);
VANTOR_GROWTH(BM_AccumulatorTypedInConstructor, 125000);
VANTOR_GROWTH(BM_AccumulatorPulled, 125000);
VANTOR_GROWTH(BM_SequenceTailPulled, 125000);
VANTOR_GROWTH(BM_TailCallThroughItems, 125000);
// Tokens from 1.25 to 10 million characters.
VANTOR_GROWTH(BM_LongStringLiteral, 1250000);
VANTOR_GROWTH(BM_LongComment, 1250000);
VANTOR_GROWTH(BM_LongElementContent, 1250000);
// Chains from 5000 to 40000 operands, smaller than the other families because the operators nest
// in the syntax tree.
VANTOR_GROWTH(BM_AdditionChain, 5000);
VANTOR_GROWTH(BM_OrOfComparisonsChain, 5000);
VANTOR_GROWTH(BM_UnionChain, 5000);
VANTOR_GROWTH(BM_ExceptChain, 5000);
VANTOR_GROWTH(BM_RangeCount, 10);
VANTOR_GROWTH(BM_RangeCountNoEvaluation, 10);
VANTOR_GROWTH(BM_RangeDropTake, 10);
VANTOR_GROWTH(BM_RangeDropTakeNoEvaluation, 10);
VANTOR_GROWTH(BM_RangeThroughFunction, 10);
VANTOR_GROWTH(BM_RangeThroughFunctionNoEvaluation, 10);

int main(int argc, char** argv) {
  // Lives until main returns, so every static Vantor call made by compile() falls within its
  // lifetime.
  Vantor vantor;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
