// Arithmetic, comparison and canonical texts of small integers and decimals,
// counting every heap allocation an operation makes.
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/ATDoubleOrDerived.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/memory/StringPool.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/VantorPlatformUtils.hpp>

#include "AllocationCounter.hpp"
#include "support/TestValueContext.hpp"

#include <xercesc/framework/XMLBuffer.hpp>

#include <benchmark/benchmark.h>

#include <cstdint>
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
  bench::runCounted(state, [&] { op(v, *context); });
}

// An item made through the factory and released at once: the cost every arithmetic result pays.
void BM_MakeAndRelease(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  run(state, [which](const Values& v, vt::TestValueContext& c) {
    ItemFactory* f = c.getItemFactory();
    const MAPM& value = v.a->asMAPM();
    if (which == 0) {
      benchmark::DoNotOptimize(f->createInteger(value, &c));
    } else if (which == 1) {
      benchmark::DoNotOptimize(f->createDecimal(value, &c));
    } else {
      benchmark::DoNotOptimize(f->createDouble(value, &c));
    }
  });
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

// string-join(for $i in 1 to N return string($i)) as the function library
// runs it: a new integer, its text, an xs:string of it, appended to the result.
// The context's arena and pool must not grow with the number of values.
void BM_StringJoinOfIntegers(benchmark::State& state) {
  const std::unique_ptr<vt::TestValueContext> context(new vt::TestValueContext());
  ItemFactory* f = context->getItemFactory();
  XPath2MemoryManager* mm = context->getMemoryManager();
  XERCES_CPP_NAMESPACE::XMLBuffer joined(1023);
  const unsigned long arenaBefore = mm->getTotalAllocatedMemory();
  const unsigned int pooledBefore = mm->getStringPool()->getCount();
  constexpr int perIteration = 1000;
  long long i = 0;
  for (auto _ : state) {
    joined.reset();
    for (int k = 0; k < perIteration; ++k) {
      const Item::Ptr number = f->createInteger(MAPM(++i), context.get());
      const Item::Ptr text = f->createString(number->asString(context.get()), context.get());
      joined.append(text->asString(context.get()));
    }
    benchmark::DoNotOptimize(joined.getRawBuffer());
  }
  const auto values = static_cast<double>(i);
  state.counters["arena_bytes/value"] =
      benchmark::Counter(static_cast<double>(mm->getTotalAllocatedMemory() - arenaBefore) / values);
  state.counters["pooled/value"] = benchmark::Counter((mm->getStringPool()->getCount() - pooledBefore) / values);
  state.SetItemsProcessed(static_cast<std::int64_t>(i));
}

}  // namespace

BENCHMARK(BM_StringJoinOfIntegers);
// Ten million values in one run: run it alone to read the process's peak memory.
BENCHMARK(BM_StringJoinOfIntegers)
    ->Name("BM_StringJoinOfTenMillionIntegers")
    ->Iterations(10000)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_MakeAndRelease)->Arg(0)->Arg(1)->Arg(2);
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
