// Counts every operator new of a benchmark program while counting is on.
// It replaces the global operator new, so exactly one file of a program includes it.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace allocationCounter {

inline bool counting = false;
inline std::size_t allocations = 0;

}  // namespace allocationCounter

// Kept out of line, so that the compiler does not pair an inlined free with new.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (allocationCounter::counting) ++allocationCounter::allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
