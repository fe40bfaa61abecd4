// The per-thread lists of the item allocator and their release at thread end.
#include "memory/ItemAllocator.hpp"

#include <new>

// Its destructor runs when a thread that kept a block ends.
struct ItemAllocatorThreadEnd {
  ~ItemAllocatorThreadEnd() {
    ItemAllocator::trim();
    ItemAllocator::threadLists.state = ItemAllocator::ListState::Closed;
  }
};

void ItemAllocator::registerThread() noexcept {
  // Per thread by nature: the lists it empties are the thread's own.
  static thread_local ItemAllocatorThreadEnd threadEnd;
  (void)threadEnd;
  threadLists.state = ListState::Open;
}

void* ItemAllocator::allocateLarge(std::size_t size) {
  return ::operator new(size);
}

void* ItemAllocator::allocate(std::size_t size) {
  return allocateHere(size);
}

void ItemAllocator::deallocate(void* p, std::size_t size) noexcept {
  if (p == nullptr) return;
  if (size - 1 < maxCachedSize) {
    const std::size_t c = (size - 1) / granule;
    Lists& lists = threadLists;
    if (lists.count[c] < maxBlocksPerClass && lists.state != ListState::Closed) {
      if (lists.state == ListState::Unregistered) registerThread();
      keep(lists, c, p);
      return;
    }
  }
  ::operator delete(p);
}

void ItemAllocator::trim() noexcept {
  Lists& lists = threadLists;
  for (unsigned c = 0; c < classCount; ++c) {
    Block* b = lists.head[c];
    while (b != nullptr) {
      unpoison(b, blockSize(c));
      Block* next = b->next;
      ::operator delete(b);
      b = next;
    }
    lists.head[c] = nullptr;
    lists.count[c] = 0;
  }
}

unsigned ItemAllocator::cachedBlocks(std::size_t size) noexcept {
  return size - 1 < maxCachedSize ? threadLists.count[(size - 1) / granule] : 0;
}
