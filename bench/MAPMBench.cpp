// Micro-benchmarks of the number class on small (inline) and 40-digit (heap)
// values, counting GMP's allocations and every operator new (the texts are strings).
#include <vantor/utils/MAPM.hpp>

#include "AllocationCounter.hpp"

#include <benchmark/benchmark.h>

#include <gmp.h>

#include <cstdlib>
#include <string>

namespace {

// Times single MAPM operations on a pair of short and a pair of 40-digit operands, chosen by the
// benchmark argument. Each BM_ function passes a lambda to run, which fetches the operands, routes
// GMP's memory calls through counting functions, and lets bench::runCounted do the loop. The
// counters are shared globals that advance only while bench::counting is set.
struct Operands {
  MAPM a, b;
};

const Operands& operands(int which) {
  // Same signs, so comparisons look at the digits.
  static const Operands small{MAPM("12345.678"), MAPM("12345.6781")};
  // The two values differ only in their last digit, so a comparison has to get through all 40.
  static const Operands large{MAPM("1234567890123456789.012345678901234567891"),
                              MAPM("1234567890123456789.012345678901234567892")};
  return which == 0 ? small : large;
}

const char* label(int which) {
  return which == 0 ? "small" : "40 digits";
}

void* countingAlloc(std::size_t n) {
  if (bench::counting) ++bench::allocations;
  return std::malloc(n);
}
// Counts as one allocation even if the block is resized in place. GMP passes the old size as well,
// which realloc does not need.
void* countingRealloc(void* p, std::size_t, std::size_t n) {
  if (bench::counting) ++bench::allocations;
  return std::realloc(p, n);
}
void countingFree(void* p, std::size_t) {
  std::free(p);
}

template <class Op>
void run(benchmark::State& state, Op op) {
  // Fetched before the hooks go in, so building the static operands on first use is not counted.
  const Operands& o = operands(static_cast<int>(state.range(0)));
  state.SetLabel(label(static_cast<int>(state.range(0))));
  mp_set_memory_functions(countingAlloc, countingRealloc, countingFree);
  bench::runCounted(state, [&] { op(o); });
  // Null pointers restore GMP's default functions. Those use malloc and free too, so a block
  // obtained under one set can be released under the other.
  mp_set_memory_functions(nullptr, nullptr, nullptr);
}

void BM_Add(benchmark::State& state) {
  // DoNotOptimize keeps the compiler from dropping a result nobody reads.
  run(state, [](const Operands& o) { benchmark::DoNotOptimize(o.a + o.b); });
}

void BM_Multiply(benchmark::State& state) {
  run(state, [](const Operands& o) { benchmark::DoNotOptimize(o.a * o.b); });
}

void BM_Compare(benchmark::State& state) {
  run(state, [](const Operands& o) { benchmark::DoNotOptimize(o.a.compare(o.b)); });
}

void BM_Divide30(benchmark::State& state) {
  run(state, [](const Operands& o) { benchmark::DoNotOptimize(o.a.divide(o.b, 30)); });
}

void BM_FixedText(benchmark::State& state) {
  run(state, [](const Operands& o) { benchmark::DoNotOptimize(o.a.toFixPtString(3)); });
}

void BM_FixedText50(benchmark::State& state) {
  run(state, [](const Operands& o) { benchmark::DoNotOptimize(o.a.toFixPtString(50)); });
}

void BM_ExponentText(benchmark::State& state) {
  run(state, [](const Operands& o) { benchmark::DoNotOptimize(o.a.toString(25)); });
}

void BM_FromText(benchmark::State& state) {
  // Made before run starts, so only the parsing of the text is measured.
  const std::string text = operands(static_cast<int>(state.range(0))).a.toFixPtString(-1);
  run(state, [&](const Operands&) { benchmark::DoNotOptimize(MAPM(text.c_str())); });
}

void BM_ToDouble(benchmark::State& state) {
  run(state, [](const Operands& o) { benchmark::DoNotOptimize(o.a.toDouble()); });
}

void BM_Sqrt(benchmark::State& state) {
  run(state, [](const Operands& o) { benchmark::DoNotOptimize(o.a.sqrt()); });
}

void BM_Exp(benchmark::State& state) {
  // A fixed operand, independent of the argument, which is why BM_Exp is registered for 0 alone.
  static const MAPM x("1.2345");
  run(state, [](const Operands&) { benchmark::DoNotOptimize(x.exp()); });
}

}  // namespace

// Argument 0 selects the small pair, 1 the 40-digit pair.
BENCHMARK(BM_Add)->Arg(0)->Arg(1);
BENCHMARK(BM_Multiply)->Arg(0)->Arg(1);
BENCHMARK(BM_Compare)->Arg(0)->Arg(1);
BENCHMARK(BM_Divide30)->Arg(0)->Arg(1);
BENCHMARK(BM_FixedText)->Arg(0)->Arg(1);
BENCHMARK(BM_FixedText50)->Arg(0)->Arg(1);
BENCHMARK(BM_ExponentText)->Arg(0)->Arg(1);
BENCHMARK(BM_FromText)->Arg(0)->Arg(1);
BENCHMARK(BM_ToDouble)->Arg(0)->Arg(1);
BENCHMARK(BM_Sqrt)->Arg(0)->Arg(1);
BENCHMARK(BM_Exp)->Arg(0);

BENCHMARK_MAIN();
