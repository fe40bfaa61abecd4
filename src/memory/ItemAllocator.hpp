// Storage of counted items: per-thread free lists by size class, so that
// making and releasing a small item seldom reaches the general allocator.
#pragma once

#include <cstddef>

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
};
