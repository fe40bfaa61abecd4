// Order by over a million integer keys: the time per key, and the heap
// allocations of reading and sorting the tuples, counting every operator
// new of the process.
#include <vantor/ast/ContextTuple.hpp>
#include <vantor/ast/ForTuple.hpp>
#include <vantor/ast/OrderByTuple.hpp>
#include <vantor/ast/XQReturn.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/utils/MAPM.hpp>
#include <vantor/utils/VantorPlatformUtils.hpp>

#include "AllocationCounter.hpp"
#include "support/TestValueContext.hpp"
#include "support/TreeBuilder.hpp"

#include <xercesc/util/PlatformUtils.hpp>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

/// `count` pseudo-random integers below a million, made as they are pulled.
class RandomIntegers : public ResultImpl {
public:
  explicit RandomIntegers(std::size_t count) : ResultImpl(nullptr), left_(count) {}

  Item::Ptr next(DynamicContext* context) override {
    if (left_ == 0) return Item::Ptr();
    --left_;
    // A linear congruential step: unsigned arithmetic wraps modulo 2^64, so overflow is well
    // defined. The seed is fixed, so a new generator repeats the same keys and iterations sort
    // identical input.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift drops the low 33 bits, the least random ones of such a generator, and leaves a
    // number up to 2147483647; the remainder lies in 0 to 999999.
    const long long value = static_cast<long long>((state_ >> 33) % 1000000);
    return context->getItemFactory()->createInteger(MAPM(value), context);
  }

private:
  std::size_t left_;
  std::uint64_t state_ = 12345;
};

/// for $x in <keys> [order by $x] return $x, compiled.
ASTNode* flwor(vt::TreeBuilder& build, StaticContext* context, std::size_t keys, bool sorted) {
  XPath2MemoryManager* mm = build.mm();
  const unsigned int n = static_cast<unsigned int>(keys);
  // The static type promises exactly n items, so it must agree with the generator's count. The
  // lambda copies keys because it runs after this function has returned.
  ASTNode* source = build.expression([keys](DynamicContext*) { return Result(new RandomIntegers(keys)); },
                                     StaticType(StaticType::DECIMAL_TYPE, n, n));
  TupleNode* clause = new (mm) ForTuple(new (mm) ContextTuple(mm), mm->getPooledString("x"), nullptr, source, mm);
  if (sorted) {
    // The key may be empty or a single item; a longer sequence is the type error XPTY0004.
    ASTNode* key = build.treatAs(build.promoteUntyped(build.atomize(build.variable("x")), "string"),
                                 build.kindType(SequenceType::ItemType::ANY_ITEM_TEST, SequenceType::OCCURS_OPTIONAL),
                                 XQTreatAs::err_XPTY0004);
    clause = new (mm) OrderByTuple(clause, key, 0, context->getDefaultCollation(nullptr), mm);
  }
  return build.compile(new (mm) XQReturn(clause, build.variable("x"), mm));
}

void run(benchmark::State& state, bool sorted) {
  const std::size_t keys = static_cast<std::size_t>(state.range(0));
  const std::unique_ptr<vt::TestValueContext> context(new vt::TestValueContext());
  const std::unique_ptr<DynamicContext> dynamic(
      context->createDynamicContext(XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager));
  vt::TreeBuilder build(context.get());
  const ASTNode* node = flwor(build, context.get(), keys, sorted);
  // One pointer per key is the size that marks a per-key buffer: 8,000,000 bytes for 1000000 keys
  // with 8-byte pointers.
  bench::largeBytes = keys * sizeof(void*);
  std::size_t firstPullAllocations = 0;
  std::size_t firstPullLarge = 0;
  for (auto _ : state) {
    Result result = node->createResult(dynamic.get(), 0);
    // Reset after createResult, so that what it allocates stays out of the first pull's figures.
    bench::allocations = bench::largeAllocations = 0;
    bench::counting = true;
    // A sort must read its whole input before it can deliver the first tuple, so with order by
    // this one call covers both reading and sorting.
    benchmark::DoNotOptimize(result->next(dynamic.get()));
    bench::counting = false;
    firstPullAllocations += bench::allocations;
    firstPullLarge += bench::largeAllocations;
    // The remaining items are pulled uncounted but still timed, so time/key covers the whole
    // result.
    while (result->next(dynamic.get()).notNull()) {
    }
  }
  const double iterations = static_cast<double>(state.iterations());
  // The rate is keys times iterations over the measured time; inverted, it is time per key:
  // 1000000 keys in 0.5 s show as 500 ns.
  state.counters["time/key"] = benchmark::Counter(static_cast<double>(keys),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
  state.counters["allocs/key (first pull)"] =
      benchmark::Counter(static_cast<double>(firstPullAllocations) / iterations / static_cast<double>(keys));
  state.counters["per-key buffers (first pull)"] =
      benchmark::Counter(static_cast<double>(firstPullLarge) / iterations);
}

void BM_OrderByIntegerKeys(benchmark::State& state) {
  run(state, true);
}

// The same FLWOR without its order by, for the share of the for clause and the source.
void BM_ForWithoutOrderBy(benchmark::State& state) {
  run(state, false);
}

}  // namespace

BENCHMARK(BM_OrderByIntegerKeys)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForWithoutOrderBy)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // Must come first: the benchmarks take Xerces's fgMemoryManager, which is set up by
  // initialization.
  VantorPlatformUtils::initialize();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  VantorPlatformUtils::terminate();
  return 0;
}
