// Counts every operator new of a benchmark program while counting is on.
// It replaces the global operator new, so exactly one file of a program includes it.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace allocationCounter {

inline bool counting = false;
inline std::size_t allocations = 0;
/// Allocations of at least `largeBytes`, counted apart (buffers with room per item).
inline std::size_t largeBytes = ~std::size_t(0);
inline std::size_t largeAllocations = 0;

inline void* allocate(std::size_t size) noexcept {
  if (counting) {
    ++allocations;
    if (size >= largeBytes) ++largeAllocations;
  }
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace allocationCounter

// Kept out of line, so that the compiler does not pair an inlined free with new.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (void* p = allocationCounter::allocate(size)) return p;
  throw std::bad_alloc();
}

// The standard library's temporary buffers (those of std::stable_sort) come through the nothrow form.
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocationCounter::allocate(size);
}

[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
