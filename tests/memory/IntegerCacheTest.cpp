// The cache of integer items every memory manager keeps.
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>
#include <vantor/utils/MAPM.hpp>

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(IntegerCache, EqualValuesShareOneItem) {
  XPath2MemoryManagerImpl mm;
  const unsigned long blocks = mm.getAllocatedObjectCount();
  const ATDecimalOrDerived::Ptr five = mm.createInteger(5);
  EXPECT_GT(mm.getAllocatedObjectCount(), blocks);  // the table lives in the arena
  EXPECT_EQ(mm.createInteger(5), five);
  EXPECT_NE(mm.createInteger(6), five);
  for (int value : {0, -1, 1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(value);
    const ATDecimalOrDerived::Ptr item = mm.createInteger(value);
    EXPECT_EQ(mm.createInteger(value), item);
    EXPECT_EQ(item->asMAPM(), MAPM(value));
    EXPECT_EQ(vt::utf8(item->getTypeName()), "integer");
    EXPECT_EQ(vt::utf8(item->getTypeURI()), "http://www.w3.org/2001/XMLSchema");
  }
  EXPECT_NE(mm.createInteger(-1), mm.createInteger(1));
  // Enough values to make the table grow past its 53 buckets.
  for (int i = 0; i < 200; ++i) EXPECT_EQ(mm.createInteger(i)->asMAPM(), MAPM(i));
  EXPECT_EQ(mm.createInteger(5), five);
}

TEST(IntegerCache, ResetEmptiesTheCacheWithoutFreeingHeldItems) {
  XPath2MemoryManagerImpl mm;
  const ATDecimalOrDerived::Ptr held = mm.createInteger(42);
  mm.reset();
  // The held item outlives the cache (the sanitizer run checks the reads).
  EXPECT_EQ(held->asMAPM(), MAPM(42));
  const ATDecimalOrDerived::Ptr fresh = mm.createInteger(42);
  EXPECT_NE(fresh, held);
  EXPECT_EQ(mm.createInteger(42), fresh);
}

TEST(IntegerCache, AnEndlessCountStopsGrowingTheCache) {
  XPath2MemoryManagerImpl mm;
  const ATDecimalOrDerived::Ptr zero = mm.createInteger(0);
  const int limit = static_cast<int>(BaseMemoryManager::integerCacheLimit);
  for (int i = 1; i < limit; ++i) mm.createInteger(i);
  const unsigned long blocks = mm.getAllocatedObjectCount();
  const unsigned long bytes = mm.getTotalAllocatedMemory();
  for (int i = limit; i < 20 * limit; ++i) EXPECT_EQ(mm.createInteger(i)->asMAPM(), MAPM(i));
  EXPECT_EQ(mm.getAllocatedObjectCount(), blocks);
  EXPECT_EQ(mm.getTotalAllocatedMemory(), bytes);
  // Cached values still share their item; later ones are correct but fresh.
  EXPECT_EQ(mm.createInteger(0), zero);
  EXPECT_EQ(mm.createInteger(limit - 1), mm.createInteger(limit - 1));
  const ATDecimalOrDerived::Ptr late = mm.createInteger(-5);
  EXPECT_NE(mm.createInteger(-5), late);
  EXPECT_EQ(late->asMAPM(), MAPM(-5));
}

}  // namespace
