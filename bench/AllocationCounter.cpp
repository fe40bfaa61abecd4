// The replaced operator new and delete of the benchmarks that count allocations.
#include "AllocationCounter.hpp"

#include <cstdlib>
#include <new>

bool bench::counting = false;
std::size_t bench::allocations = 0;

// Kept out of line, so that the compiler does not pair an inlined free with new.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (bench::counting) ++bench::allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
