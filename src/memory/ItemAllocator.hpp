// Storage of counted items: per-thread free lists by size class, so that
// making and releasing a small item seldom reaches the general allocator.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

/// Blocks of up to `maxCachedSize` bytes are rounded up to a multiple of
/// `granule` and, when freed, kept on the freeing thread's list of that
/// size (at most `maxBlocksPerClass` each) for the next allocation; larger
/// blocks and full lists go straight to `::operator new` and `delete`.
/// Every block is a block of the general allocator of its own, so a block
/// may be freed on another thread than the one that made it. A thread's
/// lists are emptied when it ends. Blocks on a list are poisoned for
/// AddressSanitizer.
class ItemAllocator {
public:
  static constexpr std::size_t granule = 16;
  static constexpr std::size_t maxCachedSize = 256;
  static constexpr unsigned classCount = maxCachedSize / granule;
  static constexpr unsigned maxBlocksPerClass = 1024;

  /// Raises `std::bad_alloc` when the general allocator does.
  static void* allocate(std::size_t size);
  /// `size` is the size the block was asked for with; null is ignored.
  static void deallocate(void* p, std::size_t size) noexcept;
  /// Gives this thread's kept blocks back to the general allocator.
  static void trim() noexcept;
  /// The blocks this thread keeps for requests of `size` bytes.
  static unsigned cachedBlocks(std::size_t size) noexcept;

  /// `allocate` and `deallocate` inlined, for the item class's own operators
  /// only: the lists are the library's, so code outside it calls the above.
  static void* allocateHere(std::size_t size) {
    if (size - 1 >= maxCachedSize) return allocateLarge(size);
    const std::size_t c = (size - 1) / granule;
    Lists& lists = threadLists;
    Block* b = lists.head[c];
    if (b == nullptr) return allocateLarge(blockSize(c));
    unpoison(b, blockSize(c));
    lists.head[c] = b->next;
    --lists.count[c];
    return b;
  }
  static void deallocateHere(void* p, std::size_t size) noexcept {
    if (p == nullptr) return;
    const std::size_t c = (size - 1) / granule;
    if (size - 1 < maxCachedSize) {
      Lists& lists = threadLists;
      if (lists.count[c] < maxBlocksPerClass && lists.state == ListState::Open) {
        keep(lists, c, p);
        return;
      }
    }
    deallocate(p, size);
  }

private:
  struct Block {
    Block* next;
  };
  // Unregistered until the thread first keeps a block; Closed once its lists
  // were emptied at thread end, after which blocks are freed at once.
  enum class ListState : unsigned char { Unregistered = 0, Open, Closed };
  // Plain data, zero at thread start, so that reaching it needs no guard.
  struct Lists {
    Block* head[classCount];
    unsigned count[classCount];
    ListState state;
  };

  friend struct ItemAllocatorThreadEnd;
  static constexpr std::size_t blockSize(std::size_t sizeClass) { return (sizeClass + 1) * granule; }
  static void* allocateLarge(std::size_t size);
  // Puts `p` on size class `c`'s list; the caller checked there is room.
  static void keep(Lists& lists, std::size_t c, void* p) noexcept {
    Block* b = static_cast<Block*>(p);
    b->next = lists.head[c];
    lists.head[c] = b;
    ++lists.count[c];
    poison(b, blockSize(c));
  }
  static void poison(void* p, std::size_t size) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(p, size);
#else
    (void)p;
    (void)size;
#endif
  }
  static void unpoison(void* p, std::size_t size) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(p, size);
#else
    (void)p;
    (void)size;
#endif
  }
  static void registerThread() noexcept;

  // Constant-initialised, so reaching it needs no guard; hidden, so the
  // library has one set of lists; initial-exec, as the library is linked
  // rather than opened late and the lists are reached for every item.
  __attribute__((visibility("hidden"), tls_model("initial-exec"))) static inline thread_local Lists threadLists{};
};
