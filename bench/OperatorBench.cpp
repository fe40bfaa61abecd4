// Additions and comparisons of small integers through the operator nodes,
// 10^6 evaluations each, counting every heap allocation (operator new and
// GMP's) per evaluation.
#include <vantor/context/DynamicContext.hpp>
#include <vantor/operators/Equals.hpp>
#include <vantor/operators/GeneralComp.hpp>
#include <vantor/operators/LessThan.hpp>
#include <vantor/operators/Plus.hpp>
#include <vantor/utils/VantorPlatformUtils.hpp>

#include "AllocationCounter.hpp"
#include "support/TestValueContext.hpp"
#include "support/TreeBuilder.hpp"

#include <xercesc/util/PlatformUtils.hpp>

#include <benchmark/benchmark.h>

#include <gmp.h>

#include <cstdlib>
#include <memory>

namespace {

// GMP's allocations, counted beside operator new's.
std::size_t gmpAllocations = 0;

void* gmpAlloc(std::size_t n) {
  if (bench::counting) ++gmpAllocations;
  return std::malloc(n);
}
void* gmpRealloc(void* p, std::size_t, std::size_t n) {
  if (bench::counting) ++gmpAllocations;
  return std::realloc(p, n);
}
void gmpFree(void* p, std::size_t) {
  std::free(p);
}

constexpr int kEvaluations = 1000000;

/// A compiled operator over two integer literals, and a dynamic context to run it in.
struct Tree {
  vt::TestValueContext context;
  std::unique_ptr<DynamicContext> dynamic{
      context.createDynamicContext(XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager)};
  vt::TreeBuilder build{&context};

  template <class Op, class... Extra>
  const ASTNode* make(Extra... extra) {
    VectorOfASTNodes args{VantorAllocator<ASTNode*>(build.mm())};
    args.push_back(build.integer("3"));
    args.push_back(build.integer("4"));
    return build.compile(new (build.mm()) Op(extra..., args, build.mm()));
  }
};

// `expected` is the count the evaluation must make (see each benchmark), shown beside the measured one.
template <class Evaluate>
void run(benchmark::State& state, const ASTNode* node, DynamicContext* context, double expected, Evaluate evaluate) {
  evaluate(node, context);  // warm the string pool and the caches
  mp_set_memory_functions(gmpAlloc, gmpRealloc, gmpFree);
  bench::allocations = gmpAllocations = 0;
  bench::counting = true;
  for (auto _ : state) evaluate(node, context);
  bench::counting = false;
  mp_set_memory_functions(nullptr, nullptr, nullptr);
  const double iterations = static_cast<double>(state.iterations());
  state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(bench::allocations) / iterations);
  state.counters["gmp_allocs/op"] = benchmark::Counter(static_cast<double>(gmpAllocations) / iterations);
  state.counters["expected_allocs/op"] = benchmark::Counter(expected);
}

void readValue(const ASTNode* node, DynamicContext* context) {
  Result result = node->createResult(context, 0);
  benchmark::DoNotOptimize(result->next(context));
}

void readAnswer(const ASTNode* node, DynamicContext* context) {
  benchmark::DoNotOptimize(node->boolResult(context));
}

// Each literal operand yields a new integer item in a one-item Result (two
// allocations each); the sum is a new item in a one-item Result (two more).
void BM_Plus(benchmark::State& state) {
  Tree tree;
  run(state, tree.make<Plus>(), tree.dynamic.get(), 6, readValue);
}

// The operands' items and Results; the answer needs no item.
void BM_ValueComparison(benchmark::State& state) {
  Tree tree;
  run(state, tree.make<LessThan>(), tree.dynamic.get(), 4, readAnswer);
}

// The same with the xs:boolean item and its Result.
void BM_ValueComparisonItem(benchmark::State& state) {
  Tree tree;
  run(state, tree.make<Equals>(), tree.dynamic.get(), 6, readValue);
}

// The cache of the second operand keeps one item inline.
void BM_GeneralComparison(benchmark::State& state) {
  Tree tree;
  run(state, tree.make<GeneralComp>(GeneralComp::LESS_THAN), tree.dynamic.get(), 4, readAnswer);
}

}  // namespace

BENCHMARK(BM_Plus)->Iterations(kEvaluations);
BENCHMARK(BM_ValueComparison)->Iterations(kEvaluations);
BENCHMARK(BM_ValueComparisonItem)->Iterations(kEvaluations);
BENCHMARK(BM_GeneralComparison)->Iterations(kEvaluations);

int main(int argc, char** argv) {
  VantorPlatformUtils::initialize();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  VantorPlatformUtils::terminate();
  return 0;
}
