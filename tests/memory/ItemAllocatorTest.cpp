// The size-class free lists behind items: reuse, limits and blocks that change threads.
#include "memory/ItemAllocator.hpp"

#include <vantor/items/impl/ATDecimalOrDerivedImpl.hpp>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Exercises the size-class free lists by comparing cachedBlocks around allocate and deallocate. A
// block goes back with the size it was requested with, and that size selects its list. The lists
// outlive a single test, so a test that needs exact numbers records the current count first, calls
// trim, or works on a new thread whose lists start empty.
TEST(ItemAllocator, AFreedBlockServesTheNextRequestOfItsSizeClass) {
  void* first = ItemAllocator::allocate(40);
  // Blocks may already wait in this class, so the later checks are relative to this count.
  const unsigned kept = ItemAllocator::cachedBlocks(40);
  ItemAllocator::deallocate(first, 40);
  EXPECT_EQ(ItemAllocator::cachedBlocks(40), kept + 1);
  // 33 to 48 bytes share one class.
  void* second = ItemAllocator::allocate(33);
  EXPECT_EQ(second, first);
  EXPECT_EQ(ItemAllocator::cachedBlocks(48), kept);
  ItemAllocator::deallocate(second, 33);
}

TEST(ItemAllocator, LargeBlocksAndFullListsGoBackAtOnce) {
  const std::size_t large = ItemAllocator::maxCachedSize + 1;
  void* big = ItemAllocator::allocate(large);
  ItemAllocator::deallocate(big, large);
  EXPECT_EQ(ItemAllocator::cachedBlocks(large), 0u);

  ItemAllocator::trim();
  std::vector<void*> blocks;
  // Ten blocks more than one list may hold, so the surplus has to be released while the rest stays
  // cached.
  for (unsigned i = 0; i < ItemAllocator::maxBlocksPerClass + 10; ++i) blocks.push_back(ItemAllocator::allocate(64));
  for (void* b : blocks) ItemAllocator::deallocate(b, 64);
  EXPECT_EQ(ItemAllocator::cachedBlocks(64), ItemAllocator::maxBlocksPerClass);
  ItemAllocator::trim();
  EXPECT_EQ(ItemAllocator::cachedBlocks(64), 0u);
}

// Run under the leak checker: blocks kept by a thread are freed when it ends.
TEST(ItemAllocator, BlocksMayBeFreedOnAnotherThread) {
  void* madeHere = ItemAllocator::allocate(24);
  void* madeThere = nullptr;
  std::thread other([&] {
    madeThere = ItemAllocator::allocate(24);
    ItemAllocator::deallocate(madeHere, 24);
    // A block joins the list of the thread that frees it: madeHere counts here, while madeThere is
    // still in use.
    EXPECT_EQ(ItemAllocator::cachedBlocks(24), 1u);
  });
  other.join();
  ItemAllocator::deallocate(madeThere, 24);
}

TEST(ItemAllocator, ReleasedItemsReturnToTheLists) {
  ItemAllocator::trim();
  {
    const RefCountPointer<const ATDecimalOrDerivedImpl> value(new ATDecimalOrDerivedImpl(42));
    EXPECT_EQ(ItemAllocator::cachedBlocks(sizeof(ATDecimalOrDerivedImpl)), 0u);
  }
  // Dropping the last reference deletes the item, and its block lands in the list for the item's
  // size, which trim had emptied.
  EXPECT_EQ(ItemAllocator::cachedBlocks(sizeof(ATDecimalOrDerivedImpl)), 1u);
  const RefCountPointer<const ATDecimalOrDerivedImpl> again(new ATDecimalOrDerivedImpl(7));
  EXPECT_EQ(ItemAllocator::cachedBlocks(sizeof(ATDecimalOrDerivedImpl)), 0u);
  EXPECT_EQ(again->asMAPM(), MAPM(7));
}

}  // namespace
