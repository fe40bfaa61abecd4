// The replaced operator new and delete of the benchmarks that count allocations.
#include "AllocationCounter.hpp"

#include <cstdlib>
#include <new>

bool bench::counting = false;
std::size_t bench::allocations = 0;
std::size_t bench::largeBytes = ~std::size_t(0);
std::size_t bench::largeAllocations = 0;

namespace {

void* allocate(std::size_t size) noexcept {
  if (bench::counting) {
    ++bench::allocations;
    if (size >= bench::largeBytes) ++bench::largeAllocations;
  }
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

// Kept out of line, so that the compiler does not pair an inlined free with new.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}

// The standard library's temporary buffers (those of std::stable_sort) come through the nothrow form.
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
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
