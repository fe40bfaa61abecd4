// Arena-backed containers, reference counts and the delete guard.
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/ReferenceCounted.hpp>
#include <vantor/memory/VantorAllocator.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using ArenaVector = std::vector<std::string, VantorAllocator<std::string>>;

// Covers three ways of owning memory: containers that take storage from an arena through
// VantorAllocator, objects that count their references, and AutoDelete, which deletes its object
// unless released. The container tests move and swap vectors within one arena. The other two pass
// a death counter into Counted and read it after each scope ends.
TEST(VantorAllocator, OneElementVectorSurvivesMoveAndSwap) {
  XPath2MemoryManagerImpl mm;
  ArenaVector a{VantorAllocator<std::string>(&mm)};
  a.push_back("a long enough string to live on the heap");
  ArenaVector moved(std::move(a));
  EXPECT_EQ(moved.at(0), "a long enough string to live on the heap");

  ArenaVector b{VantorAllocator<std::string>(&mm)};
  b.push_back("other");
  // Both vectors use the same arena; swapping containers whose allocators differ and do not
  // propagate is undefined.
  moved.swap(b);
  EXPECT_EQ(moved.at(0), "other");
  EXPECT_EQ(b.at(0), "a long enough string to live on the heap");

  ArenaVector assigned{VantorAllocator<std::string>(&mm)};
  assigned = std::move(b);
  assigned.push_back("second");
  EXPECT_EQ(assigned.size(), 2u);
}

TEST(VantorAllocator, WithoutArenaUsesTheHeap) {
  std::vector<int, VantorAllocator<int>> v;
  for (int i = 0; i < 1000; ++i) v.push_back(i);
  EXPECT_EQ(v[999], 999);
}

TEST(VantorAllocator, StorageComesFromTheArena) {
  XPath2MemoryManagerImpl mm;
  const unsigned long before = mm.getAllocatedObjectCount();
  std::vector<int, VantorAllocator<int>> v{VantorAllocator<int>(&mm)};
  v.reserve(10);
  EXPECT_EQ(mm.getAllocatedObjectCount(), before + 1);
  // 2^33 ints of four bytes are 2^35 bytes; such a request must end in length_error, not in a
  // smaller block.
  EXPECT_THROW(VantorAllocator<int>(&mm).allocate(std::size_t(1) << 33), std::length_error);
}

class Counted : public ReferenceCounted {
public:
  explicit Counted(int* deaths) : deaths_(deaths) {}
  // Counts through a pointer because the object is gone when the test looks.
  ~Counted() override { ++*deaths_; }

private:
  int* deaths_;
};

TEST(RefCountPointer, DeletesWithTheLastReference) {
  int deaths = 0;
  {
    RefCountPointer<Counted> a(new Counted(&deaths));
    RefCountPointer<Counted> b = a;
    EXPECT_EQ(a->getRefCount(), 2u);
    // The pointer to const shares the same count, so three references exist here.
    RefCountPointer<const Counted> c = b;
    a = nullptr;
    b = RefCountPointer<Counted>();
    EXPECT_EQ(deaths, 0);
    c = c;  // self-assignment keeps the object
    EXPECT_EQ(c->getRefCount(), 1u);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(AutoDelete, DeletesUnlessReleased) {
  int deaths = 0;
  Counted* kept = nullptr;
  {
    AutoDelete<Counted> dropped(new Counted(&deaths));
    AutoDelete<Counted> released(new Counted(&deaths));
    kept = released.release();
  }
  EXPECT_EQ(deaths, 1);
  // release passed ownership to the caller, so this object is deleted by hand.
  delete kept;
  EXPECT_EQ(deaths, 2);
}

}  // namespace
