// Counts the heap allocations of a benchmark: every operator new of the
// process (and whatever else raises the count, GMP's hooks) while counting is on.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

namespace bench {

/// Raised by every operator new while `counting`.
extern bool counting;
extern std::size_t allocations;
/// Allocations of at least `largeBytes`, counted apart as well (buffers with room per item).
extern std::size_t largeBytes;
extern std::size_t largeAllocations;

/// Runs `op` once to warm caches, then as the benchmark's loop, and reports
/// the allocations per iteration as "allocs/op".
template <class Op>
void runCounted(benchmark::State& state, Op op) {
  op();
  allocations = 0;
  counting = true;
  for (auto _ : state) op();
  counting = false;
  state.counters["allocs/op"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

}  // namespace bench
