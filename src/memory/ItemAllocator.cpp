// The per-thread lists of the item allocator and their release at thread end.
#include "memory/ItemAllocator.hpp"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VANTOR_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define VANTOR_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define VANTOR_POISON(p, n) ((void)(p), (void)(n))
#define VANTOR_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

struct Block {
  Block* next;
};

// Unregistered until the thread first keeps a block; Closed once its lists
// were emptied at thread end, after which blocks are freed at once.
enum class ListState : unsigned char { Unregistered = 0, Open, Closed };

// Plain data, zero at thread start, so that reaching it needs no guard.
struct Lists {
  Block* head[ItemAllocator::classCount];
  unsigned count[ItemAllocator::classCount];
  ListState state;
};

// Initial-exec: the library is linked rather than opened late, and the
// lists are reached for every item.
__attribute__((tls_model("initial-exec"))) thread_local Lists threadLists;

constexpr std::size_t blockSize(std::size_t sizeClass) {
  return (sizeClass + 1) * ItemAllocator::granule;
}

// Its destructor runs when a thread that kept a block ends.
struct ThreadEnd {
  ~ThreadEnd() {
    ItemAllocator::trim();
    threadLists.state = ListState::Closed;
  }
};

[[gnu::noinline]] void registerThread() noexcept {
  // Per thread by nature: the lists it empties are the thread's own.
  static thread_local ThreadEnd threadEnd;
  (void)threadEnd;
  threadLists.state = ListState::Open;
}

}  // namespace

void* ItemAllocator::allocate(std::size_t size) {
  if (size - 1 >= maxCachedSize) return ::operator new(size);
  const std::size_t c = (size - 1) / granule;
  Lists& lists = threadLists;
  Block* b = lists.head[c];
  if (b == nullptr) return ::operator new(blockSize(c));
  VANTOR_UNPOISON(b, blockSize(c));
  lists.head[c] = b->next;
  --lists.count[c];
  return b;
}

void ItemAllocator::deallocate(void* p, std::size_t size) noexcept {
  if (p == nullptr) return;
  if (size - 1 < maxCachedSize) {
    const std::size_t c = (size - 1) / granule;
    Lists& lists = threadLists;
    if (lists.count[c] < maxBlocksPerClass && lists.state != ListState::Closed) {
      if (lists.state == ListState::Unregistered) registerThread();
      Block* b = static_cast<Block*>(p);
      b->next = lists.head[c];
      lists.head[c] = b;
      ++lists.count[c];
      VANTOR_POISON(b, blockSize(c));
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
      VANTOR_UNPOISON(b, blockSize(c));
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
