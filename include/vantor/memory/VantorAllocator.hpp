// A standard-library allocator over an arena, for vectors and lists of query-time objects.
#pragma once

#include <vantor/memory/XPath2MemoryManager.hpp>

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>

/// Takes storage from an arena, or from malloc without one. It keeps no
/// storage inside itself, so containers may be moved and swapped freely.
template <class T>
class VantorAllocator {
public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using propagate_on_container_copy_assignment = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;
  using is_always_equal = std::false_type;

  template <class U>
  struct rebind {
    using other = VantorAllocator<U>;
  };

  VantorAllocator() noexcept = default;
  VantorAllocator(XPath2MemoryManager* mm) noexcept : memMgr_(mm) {}
  // Containers rebind the allocator to their own node types; copying the arena pointer keeps those
  // nodes in the same arena as the elements.
  template <class U>
  VantorAllocator(const VantorAllocator<U>& o) noexcept : memMgr_(o.memoryManager()) {}

  T* allocate(size_type n) {
    // Checked before the multiplication: with a 64-bit size_t, a count of at most 4294967295
    // cannot wrap the byte total for elements under 4 GiB.
    if (n > max_size()) throw std::length_error("VantorAllocator::allocate");
    const size_type bytes = n * sizeof(T);
    // malloc(0) may return null, which the next line would take for exhaustion, so an empty
    // request asks for one byte.
    void* p = memMgr_ != nullptr ? memMgr_->allocate(bytes) : std::malloc(bytes == 0 ? 1 : bytes);
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }

  // The block goes back by the current memMgr_, so it must come from an allocator that compares
  // equal to this one.
  void deallocate(T* p, size_type) noexcept {
    if (p == nullptr) return;
    if (memMgr_ != nullptr)
      memMgr_->deallocate(p);
    else
      std::free(p);
  }

  size_type max_size() const noexcept { return std::numeric_limits<unsigned int>::max(); }

  XPath2MemoryManager* memoryManager() const noexcept { return memMgr_; }

private:
  // Not owned: the arena must outlive every container using it. Null selects malloc and free.
  XPath2MemoryManager* memMgr_ = nullptr;
};

template <class T, class U>
bool operator==(const VantorAllocator<T>& a, const VantorAllocator<U>& b) noexcept {
  return a.memoryManager() == b.memoryManager();
}
template <class T, class U>
bool operator!=(const VantorAllocator<T>& a, const VantorAllocator<U>& b) noexcept {
  return !(a == b);
}
