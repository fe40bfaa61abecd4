// Result buffers: shared caches over one result, read counts, readers bounded
// by an end, and the hand-over of the last reader to the source.
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/runtime/BufferedResult.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultBuffer.hpp>
#include <vantor/runtime/ResultBufferImpl.hpp>

#include "support/TestContext.hpp"
#include "support/TestExpressions.hpp"
#include "support/TestItems.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vt::CountingResult;

class ResultBufferTest : public ::testing::Test {
protected:
  // Takes the handle by reference because a pull may replace the iterator inside it, as when the
  // last reader takes the source over.
  std::string read(Result& r) {
    Item::Ptr item = r->next(&context);
    return item.isNull() ? "<end>" : vt::utf8(item->asString(&context));
  }
  // Stops at the marker text "<end>", so no test item may have that text.
  std::vector<std::string> drain(Result& r) {
    std::vector<std::string> texts;
    for (std::string t = read(r); t != "<end>"; t = read(r)) texts.push_back(t);
    return texts;
  }

  vt::TestContext context;
  // CountingResult reports its pulls here through a pointer. The tests compare it with the number
  // of items, which shows whether the source was read more than once.
  int pulls = 0;
  const std::vector<std::string> oneToThree{"1", "2", "3"};
};

TEST_F(ResultBufferTest, BufferOfAnEmptyResultGivesEmptyResults) {
  ResultBuffer buffer(Result(), 2);
  EXPECT_TRUE(buffer.isNull());
  // Three readers are asked for although the read count is 2; with an empty source each one is
  // simply an empty result.
  for (int i = 0; i < 3; ++i) {
    Result r = buffer.createResult();
    EXPECT_TRUE(r->next(&context).isNull());
  }
}

TEST_F(ResultBufferTest, TheSourceResultIsLeftEmpty) {
  Result source(new CountingResult(3, &pulls));
  ResultBuffer buffer(source, ResultBufferImpl::UNLIMITED_COUNT);
  // The buffer takes the iterator out of the handle it is given, and creating the buffer must not
  // pull anything yet.
  EXPECT_TRUE(source.isNull());
  EXPECT_EQ(pulls, 0);
}

TEST_F(ResultBufferTest, ReadCountTwoGivesTheThirdReaderNothing) {
  ResultBuffer buffer(Result(new CountingResult(3, &pulls)), 2);
  Result first = buffer.createResult();
  Result second = buffer.createResult();
  // Beyond the read count, createResult() does not fail but gives an empty result.
  Result third = buffer.createResult();
  EXPECT_EQ(drain(first), oneToThree);
  EXPECT_EQ(drain(second), oneToThree);
  EXPECT_EQ(drain(third), std::vector<std::string>{});
  EXPECT_EQ(pulls, 3);
}

TEST_F(ResultBufferTest, AlternatingReadersSeeEveryItemWhileTheSourceIsReadOnce) {
  ResultBuffer buffer(Result(new CountingResult(3, &pulls)));
  Result a = buffer.createResult();
  Result b = buffer.createResult();
  // The lead changes hands: `a` fetches 1, `b` replays it and fetches 2, then `a` replays 2 and
  // fetches 3. Six reads thus cost three pulls.
  EXPECT_EQ(read(a), "1");
  EXPECT_EQ(read(b), "1");
  EXPECT_EQ(read(b), "2");
  EXPECT_EQ(read(a), "2");
  EXPECT_EQ(read(a), "3");
  EXPECT_EQ(read(b), "3");
  EXPECT_EQ(read(a), "<end>");
  EXPECT_EQ(read(b), "<end>");
  EXPECT_EQ(read(a), "<end>");
  EXPECT_EQ(pulls, 3);
  // A reader made now replays the cache from the start.
  Result c = buffer.createResult();
  EXPECT_EQ(drain(c), oneToThree);
  EXPECT_EQ(pulls, 3);
}

TEST_F(ResultBufferTest, TheLastReaderTakesTheSourceOver) {
  Result reader;
  {
    ResultBuffer buffer(Result(new CountingResult(5, &pulls)), 2);
    Result first = buffer.createResult();
    reader = buffer.createResult();
    EXPECT_TRUE(buffer.isNull());  // all readers handed out
    EXPECT_EQ(read(first), "1");
    // Items 1 and 2 are now cached. Leaving the scope destroys `first` and the buffer, which makes
    // `reader` the only holder.
    EXPECT_EQ(read(first), "2");
  }
  // The sole holder replays the cache, then reads the source itself.
  EXPECT_EQ(read(reader), "1");
  EXPECT_EQ(read(reader), "2");
  // Replaying the two cached items leaves the buffered reader in place. Only the read of item 3,
  // the first one not cached, puts the source itself into the handle.
  EXPECT_EQ(dynamic_cast<CountingResult*>(reader.get()), nullptr);
  EXPECT_EQ(read(reader), "3");
  EXPECT_NE(dynamic_cast<CountingResult*>(reader.get()), nullptr);
  EXPECT_EQ(drain(reader), (std::vector<std::string>{"4", "5"}));
  EXPECT_EQ(pulls, 5);
}

TEST_F(ResultBufferTest, ALastReaderThatSkippedPastTheCacheContinuesAtTheRightItem) {
  Result reader;
  {
    ResultBuffer buffer(Result(new CountingResult(6, &pulls)), 2);
    Result early = buffer.createResult();
    EXPECT_EQ(read(early), "1");
    reader = buffer.createResult();
  }
  // The cache holds only item 1, so this skip passes one cached item and two from the source. The
  // next item must be 4, with nothing lost or repeated at the hand-over.
  reader->skip(3, &context);
  EXPECT_EQ(read(reader), "4");
  EXPECT_NE(dynamic_cast<CountingResult*>(reader.get()), nullptr);
  EXPECT_EQ(drain(reader), (std::vector<std::string>{"5", "6"}));
}

TEST_F(ResultBufferTest, ABufferOfOneItem) {
  ResultBuffer buffer(Item::Ptr(vt::TestAtomic::make(u"x")), 2);
  Result a = buffer.createResult();
  Result b = buffer.createResult();
  EXPECT_EQ(drain(a), std::vector<std::string>{"x"});
  EXPECT_EQ(drain(b), std::vector<std::string>{"x"});
  EXPECT_EQ(read(a), "<end>");
}

TEST_F(ResultBufferTest, BufferingAReaderSharesItsCacheFromItsPosition) {
  ResultBuffer buffer(Result(new CountingResult(4, &pulls)));
  Result reader = buffer.createResult();
  EXPECT_EQ(read(reader), "1");
  // The new buffer starts where the reader stood, after item 1. The total of 4 pulls shows that
  // the source is continued, not read again.
  ResultBuffer shared(reader, 1);
  EXPECT_TRUE(reader.isNull());
  Result fromShared = shared.createResult();
  EXPECT_EQ(drain(fromShared), (std::vector<std::string>{"2", "3", "4"}));
  EXPECT_EQ(pulls, 4);
}

// A bounded reader never pulls its source past its end, even as the last
// holder of the buffer, and a buffer made from it keeps the bound.
TEST_F(ResultBufferTest, ABoundedReaderStopsAtItsEndAndPassesItOn) {
  Result reader;
  {
    ResultBuffer buffer(Result(new CountingResult(10, &pulls)), 1);
    reader = buffer.createResult();
  }
  reader->skip(1, &context);
  // The cast is unchecked, so it relies on the handle still holding a buffered reader and not the
  // source.
  auto* bounded = static_cast<BufferedResult*>(reader.get());
  // The bound counts from the current position: one item was skipped, so four more means items 2
  // to 5.
  bounded->limit(4);
  bounded->limit(6);  // a wider bound changes nothing
  Result last;
  {
    ResultBuffer view(reader, ResultBufferImpl::UNLIMITED_COUNT);
    EXPECT_TRUE(reader.isNull());
    Result skipped = view.createResult();
    // Asks for more than the four items within the bound. The skip must stop there, which is why
    // the final pull count is 5: the skipped item 1 plus items 2 to 5.
    skipped->skip(7, &context);
    EXPECT_EQ(read(skipped), "<end>");
    last = view.createResult();
  }
  // The sole holder now, with nothing cached: it must not take the source over.
  EXPECT_EQ(drain(last), (std::vector<std::string>{"2", "3", "4", "5"}));
  EXPECT_EQ(pulls, 5);
}

TEST_F(ResultBufferTest, MaxReadCountIncreasesWithoutWrapping) {
  struct Case {
    unsigned int start;
    unsigned int add;
    unsigned int expected;
  };
  const unsigned int U = ResultBufferImpl::UNLIMITED_COUNT;
  // 0xFFFFFFF0 + 0x20 would wrap round to 0x10, so the unlimited count is expected instead.
  // 0xFFFFFFF0 + 0x0E still fits and gives 0xFFFFFFFE. Adding to or by the unlimited count leaves
  // it unlimited.
  const Case cases[] = {
      {1, 2, 3}, {U, 1, U}, {1, U, U}, {U, U, U}, {0xFFFFFFF0u, 0x20, U}, {0xFFFFFFF0u, 0x0E, 0xFFFFFFFEu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    RefCountPointer<ResultBufferImpl> impl(new ResultBufferImpl(Result(), c.start));
    impl->increaseMaxReadCount(c.add);
    EXPECT_EQ(impl->getMaxReadCount(), c.expected);
  }
}

TEST_F(ResultBufferTest, AnErrorWhileFillingKeepsTheCache) {
  class Failing : public ResultImpl {
  public:
    Failing() : ResultImpl(nullptr) {}
    Item::Ptr next(DynamicContext*) override {
      // Throws on the second call only. The counter has moved on by then, so the next call gives
      // "c" and the one after that ends the result.
      if (++n_ == 2) VANTOR_RAISE(DynamicErrorException, u"Failing::next", u"once [err:FOER0000]", nullptr);
      if (n_ > 3) return Item::Ptr();
      return vt::TestAtomic::make(n_ == 1 ? u"a" : u"c");
    }

  private:
    int n_ = 0;
  };
  ResultBuffer buffer(Result(new Failing()));
  Result a = buffer.createResult();
  EXPECT_EQ(read(a), "a");
  EXPECT_EQ(vt::errorCode([&] { a->next(&context); }), "FOER0000");
  Result b = buffer.createResult();
  // The new reader replays the cached "a" and then pulls the source again, getting "c". The failed
  // pull must leave neither a gap nor an end mark in the cache.
  EXPECT_EQ(drain(b), (std::vector<std::string>{"a", "c"}));
}

}  // namespace
