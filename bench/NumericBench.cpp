// Arithmetic, comparison and canonical texts of small integers and decimals,
// counting every heap allocation an operation makes.
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/ATDoubleOrDerived.hpp>
#include <vantor/utils/VantorPlatformUtils.hpp>

#include "AllocationCounter.hpp"
#include "support/TestValueContext.hpp"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Values {
  Numeric::Ptr a;
  Numeric::Ptr b;
};

// Operand pairs: small integers, decimals, and doubles for comparison.
Values values(int which, vt::TestValueContext& context) {
  ItemFactory* f = context.getItemFactory();
  switch (which) {
    case 0:
      return {f->createInteger(u"123456789", &context), f->createInteger(u"987654", &context)};
    case 1:
      return {f->createDecimal(u"12345.678", &context), f->createDecimal(u"-0.0042", &context)};
    default:
      return {f->createDouble(u"12345.678", &context), f->createDouble(u"1.5E3", &context)};
  }
}

const char* label(int which) {
  return which == 0 ? "integer" : which == 1 ? "decimal" : "double";
}

template <class Op>
void run(benchmark::State& state, Op op) {
  const int which = static_cast<int>(state.range(0));
  state.SetLabel(label(which));
  const std::unique_ptr<vt::TestValueContext> context(new vt::TestValueContext());
  const Values v = values(which, *context);
  op(v, *context);  // warm the string pool and the caches
  allocationCounter::allocations = 0;
  allocationCounter::counting = true;
  for (auto _ : state) op(v, *context);
  allocationCounter::counting = false;
  state.counters["allocs/op"] =
      benchmark::Counter(static_cast<double>(allocationCounter::allocations) / static_cast<double>(state.iterations()));
}

void BM_Add(benchmark::State& state) {
  run(state, [](const Values& v, vt::TestValueContext& c) { benchmark::DoNotOptimize(v.a->add(v.b, &c)); });
}

void BM_Multiply(benchmark::State& state) {
  run(state, [](const Values& v, vt::TestValueContext& c) { benchmark::DoNotOptimize(v.a->multiply(v.b, &c)); });
}

void BM_Compare(benchmark::State& state) {
  run(state, [](const Values& v, vt::TestValueContext& c) { benchmark::DoNotOptimize(v.a->compare(v.b, &c)); });
}

void BM_LessThan(benchmark::State& state) {
  run(state, [](const Values& v, vt::TestValueContext& c) { benchmark::DoNotOptimize(v.a->lessThan(v.b, &c)); });
}

void BM_CanonicalText(benchmark::State& state) {
  run(state, [](const Values& v, vt::TestValueContext& c) { benchmark::DoNotOptimize(v.a->asString(&c)); });
}

// A new result's text each time: the arithmetic, the text and its pooling.
void BM_AddAndText(benchmark::State& state) {
  run(state,
      [](const Values& v, vt::TestValueContext& c) { benchmark::DoNotOptimize(v.a->add(v.b, &c)->asString(&c)); });
}

}  // namespace

BENCHMARK(BM_Add)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_Multiply)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_Compare)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_LessThan)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_CanonicalText)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_AddAndText)->Arg(0)->Arg(1);

int main(int argc, char** argv) {
  VantorPlatformUtils::initialize();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  VantorPlatformUtils::terminate();
  return 0;
}
