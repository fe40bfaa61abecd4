// Arena bookkeeping: block counts, unlinking, reset, out-of-memory and statistics.
#include <vantor/exceptions/VantorException.hpp>
#include <vantor/memory/ProxyMemoryManager.hpp>
#include <vantor/memory/StringPool.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the arena's two counters, the number of live blocks and the bytes requested, through
// allocation, freeing, reset and failure. XPath2MemoryManagerImpl is tested alone, while
// ProxyMemoryManager draws on an outer manager that can fail on demand and reports how many of its
// blocks are live. Strings pooled through an arena are arena blocks too, so they show in the same
// counters.
TEST(MemoryManager, NewArenaCountsPoolAndBucketArray) {
  XPath2MemoryManagerImpl mm;
  EXPECT_EQ(mm.getAllocatedObjectCount(), 2u);
  const unsigned long baseline = mm.getTotalAllocatedMemory();
  // The two initial blocks are the StringPool object and its array of 233 bucket pointers.
  EXPECT_EQ(baseline, sizeof(StringPool) + 233 * sizeof(void*));

  for (int i = 0; i < 1000; ++i) mm.allocate(static_cast<XMLSize_t>(i + 1));
  // 300 distinct names pass the 175 at which the bucket array grows, so reset must bring back the
  // small array as well as drop the strings.
  for (int i = 0; i < 300; ++i) mm.getPooledString((u"n" + std::u16string(1, char16_t(u'A' + i))).c_str());
  EXPECT_GT(mm.getAllocatedObjectCount(), 1000u);
  mm.reset();
  EXPECT_EQ(mm.getAllocatedObjectCount(), 2u);
  EXPECT_EQ(mm.getTotalAllocatedMemory(), baseline);
}

TEST(MemoryManager, DeallocateUnlinksHeadMiddleAndIgnoresNull) {
  XPath2MemoryManagerImpl mm;
  void* a = mm.allocate(8);
  void* b = mm.allocate(16);
  void* c = mm.allocate(32);
  const unsigned long count = mm.getAllocatedObjectCount();
  const unsigned long total = mm.getTotalAllocatedMemory();

  mm.deallocate(nullptr);
  EXPECT_EQ(mm.getAllocatedObjectCount(), count);

  mm.deallocate(c);  // the head: b becomes the head
  mm.deallocate(a);  // now in the middle, between b and the pool's blocks
  EXPECT_EQ(mm.getAllocatedObjectCount(), count - 2);
  // The 40 bytes are 8 for a and 32 for c: the total counts requested sizes, without any
  // bookkeeping per block.
  EXPECT_EQ(mm.getTotalAllocatedMemory(), total - 40);
  void* d = mm.allocate(4);
  mm.deallocate(b);
  mm.deallocate(d);
  EXPECT_EQ(mm.getAllocatedObjectCount(), 2u);
  // The list must still be intact for the destructor (checked by the sanitizer run).
}

TEST(MemoryManager, BlocksAreAlignedForAnyType) {
  XPath2MemoryManagerImpl mm;
  for (XMLSize_t size : {1, 3, 8, 24, 100}) {
    void* p = mm.allocate(size);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
  }
}

TEST(MemoryManager, OutOfMemoryRaisesCode54AndLeavesArenaUnchanged) {
  vt::FailingMemoryManager outer;
  ProxyMemoryManager mm(&outer);
  const unsigned long count = mm.getAllocatedObjectCount();
  const unsigned long total = mm.getTotalAllocatedMemory();
  // Makes the next outer allocation fail; failAt(0) further down turns failing off again.
  outer.failAt(1);
  try {
    mm.allocate(64);
    FAIL() << "no error raised";
  } catch (const VantorException& e) {
    EXPECT_EQ(e.getCode(), 54);
    EXPECT_EQ(vt::utf8(e.getString()), "BaseMemoryManager::allocate(): Out of memory");
  }
  // A failed request must not be counted or linked, or the later release would walk a block that
  // does not exist.
  EXPECT_EQ(mm.getAllocatedObjectCount(), count);
  EXPECT_EQ(mm.getTotalAllocatedMemory(), total);
  outer.failAt(0);
  EXPECT_NE(mm.allocate(64), nullptr);
}

TEST(MemoryManager, ProxyReturnsEveryBlockToItsParent) {
  vt::FailingMemoryManager outer;
  {
    ProxyMemoryManager mm(&outer);
    for (int i = 0; i < 50; ++i) mm.allocate(10);
    mm.getPooledString(u"kept");
    EXPECT_GT(outer.live(), 50u);
  }
  EXPECT_EQ(outer.live(), 0u);
}

TEST(MemoryManager, PoolingSurvivesEveryFailedAllocation) {
  // Fail the Nth outer allocation until a run completes; each failure raises code 54.
  for (std::size_t n = 1;; ++n) {
    vt::FailingMemoryManager outer;
    bool completed = false;
    {
      // Building the proxy allocates from outer too, so failures are armed only once it stands.
      outer.failAt(0);
      ProxyMemoryManager mm(&outer);
      outer.failAt(n);
      try {
        for (int i = 0; i < 200; ++i) mm.getPooledString(("name" + std::to_string(i)).c_str());
        completed = true;
      } catch (const VantorException& e) {
        EXPECT_EQ(e.getCode(), 54);
      }
    }
    // Holds for runs cut short as well: whatever was allocated before the failure went back with
    // the proxy.
    EXPECT_EQ(outer.live(), 0u);
    // Reached at the first n larger than the number of outer allocations the 200 names need.
    if (completed) break;
  }
}

TEST(MemoryManager, DumpStatisticsLines) {
  XPath2MemoryManagerImpl mm;
  mm.allocate(10);
  ::testing::internal::CaptureStdout();
  mm.dumpStatistics();
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string total = std::to_string(sizeof(StringPool) + 233 * sizeof(void*) + 10);
  EXPECT_EQ(out.substr(0, 19), "Memory statistics:\n");
  EXPECT_NE(out.find("\tStringPool count:         0\n"), std::string::npos);
  // Three objects are the pool, its bucket array and the 10-byte block.
  EXPECT_NE(out.find("\tAllocated objects: 3\n\tTotal Memory Allocated: " + total + "\n"), std::string::npos);
}

}  // namespace
