// The single-owner result handle, the tail protocol and the basic iterators.
#include <vantor/items/Item.hpp>
#include <vantor/runtime/ItemResult.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/runtime/SequenceResult.hpp>

#include "support/TestContext.hpp"
#include "support/TestExpressions.hpp"
#include "support/TestItems.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using vt::CountingResult;
using vt::TestAtomic;

// The null pointer that marks the end also ends the loop. The handle is passed by reference
// because copying a Result would empty the caller's.
std::vector<std::string> drain(Result& result, DynamicContext* context) {
  std::vector<std::string> texts;
  while (Item::Ptr item = result->next(context)) texts.push_back(vt::utf8(item->asString(context)));
  return texts;
}

Sequence sequenceOf(std::initializer_list<const char16_t*> texts) {
  Sequence s;
  for (const char16_t* text : texts) s.addItem(TestAtomic::make(text));
  return s;
}

class ResultTest : public ::testing::Test {
protected:
  vt::TestContext context;
  int pulls = 0;
};

TEST_F(ResultTest, CopyAndAssignmentMoveTheIterator) {
  Result a(new CountingResult(3, &pulls));
  // Kept only to recognise the iterator by address as it moves; the handles own it.
  ResultImpl* impl = a.get();

  Result copied(a);
  EXPECT_TRUE(a.isNull());
  EXPECT_EQ(copied.get(), impl);
  // The iterator knows the handle that owns it, and each transfer must update that link, since
  // taking over a raw pointer relies on it.
  EXPECT_EQ(impl->getOwner(), &copied);

  Result assigned;
  assigned = copied;
  EXPECT_TRUE(copied.isNull());
  EXPECT_EQ(impl->getOwner(), &assigned);

  Result moved(std::move(assigned));
  EXPECT_TRUE(assigned.isNull());
  Result moveAssigned;
  moveAssigned = std::move(moved);
  EXPECT_TRUE(moved.isNull());
  EXPECT_EQ(impl->getOwner(), &moveAssigned);
  EXPECT_EQ(drain(moveAssigned, &context), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(ResultTest, SelfAssignmentKeepsTheIterator) {
  Result a(new CountingResult(2, &pulls));
  ResultImpl* impl = a.get();
  Result& alias = a;
  // An assignment that dropped its old iterator before taking the new one would destroy the very
  // object it is about to keep.
  a = alias;
  EXPECT_EQ(a.get(), impl);
  a = std::move(alias);
  EXPECT_EQ(a.get(), impl);
  EXPECT_EQ(drain(a, &context), (std::vector<std::string>{"1", "2"}));
}

TEST_F(ResultTest, TakingOverAnOwnedIteratorEmptiesItsOwner) {
  Result first(new CountingResult(1, &pulls));
  // Built from a raw pointer that already has an owner. The old handle must be emptied through the
  // owner link, or both handles would claim the same iterator.
  Result second(first.get());
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(drain(second, &context), (std::vector<std::string>{"1"}));
}

TEST_F(ResultTest, EmptyResultsStayEmpty) {
  Result empty;
  // The cast selects the constructor that takes an iterator pointer.
  Result fromNull(static_cast<ResultImpl*>(nullptr));
  Result fromShared(Result::getEmpty());
  Result fromNullItem(Item::Ptr{});
  for (Result* r : {&empty, &fromNull, &fromShared, &fromNullItem}) {
    EXPECT_TRUE(r->isNull());
    // Calls through a null handle are allowed: each pull gives null, and toSequence() gives an
    // empty sequence.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE((*r)->next(&context).isNull());
    EXPECT_TRUE((*r)->toSequence(&context).isEmpty());
  }
}

TEST_F(ResultTest, OneItemResultYieldsItsItemOnceThenNull) {
  Result one(Item::Ptr(TestAtomic::make(u"x")));
  EXPECT_EQ(drain(one, &context), (std::vector<std::string>{"x"}));
  // Reaching the end also empties the handle, and pulling it afterwards still gives null.
  EXPECT_TRUE(one.isNull());
  EXPECT_TRUE(one->next(&context).isNull());
}

TEST_F(ResultTest, SkipDiscardsItemsAndStopsAtTheEnd) {
  Result r(new CountingResult(5, &pulls));
  // Skipping nothing must not touch the source, so the pull count stays at 0.
  r->skip(0, &context);
  EXPECT_EQ(pulls, 0);
  r->skip(2, &context);
  EXPECT_EQ(drain(r, &context), (std::vector<std::string>{"3", "4", "5"}));

  Result past(new CountingResult(2, &pulls));
  // Only two items exist, so the skip runs into the end and stops there without an error.
  past->skip(10, &context);
  EXPECT_TRUE(past->next(&context).isNull());
}

TEST_F(ResultTest, SequenceResultToSequenceKeepsItsPlace) {
  Result r(sequenceOf({u"a", u"b", u"c", u"d"}));
  r->next(&context);
  r->next(&context);
  // After two pulls this copies the remaining "c" and "d" without moving the iterator, so the
  // drain below reads the same two items again.
  const Sequence rest = r->toSequence(&context);
  ASSERT_EQ(rest.getLength(), 2u);
  EXPECT_EQ(vt::utf8(rest.first()->asString(&context)), "c");
  EXPECT_FALSE(r.isNull());
  EXPECT_EQ(drain(r, &context), (std::vector<std::string>{"c", "d"}));
}

TEST_F(ResultTest, SequenceResultSkipsByIndex) {
  Result r(sequenceOf({u"a", u"b", u"c"}));
  r->skip(2, &context);
  EXPECT_EQ(drain(r, &context), (std::vector<std::string>{"c"}));
  Result beyond(sequenceOf({u"a"}));
  beyond->skip(5, &context);
  EXPECT_TRUE(beyond->next(&context).isNull());
}

TEST_F(ResultTest, DefaultToSequenceConsumesTheIterator) {
  Result r(new CountingResult(3, &pulls));
  const Sequence all = r->toSequence(&context);
  EXPECT_EQ(all.getLength(), 3u);
  // Unlike the sequence-backed result above, the default toSequence() pulls the items out, which
  // leaves the handle empty.
  EXPECT_TRUE(r.isNull());
}

// Hands over to a new instance of itself until `remaining` reaches zero, then
// to a one-item result, recording how deep in the stack each hand-over runs.
struct ChainProbe {
  // Number of HandOverResult objects that currently exist.
  int alive = 0;
  // Stack addresses of the hand-overs; 0 means that none has been recorded yet.
  std::uintptr_t shallowest = 0;
  std::uintptr_t deepest = 0;
};

class HandOverResult : public ResultImpl {
public:
  // The probe is borrowed and also updated by the destructor, so it must outlive each iterator of
  // the chain.
  HandOverResult(int remaining, ChainProbe* probe) : ResultImpl(nullptr), remaining_(remaining), probe_(probe) {
    ++probe_->alive;
  }
  ~HandOverResult() override { --probe_->alive; }

  Item::Ptr nextOrTail(Result& tail, DynamicContext*) override {
    // The address of this local stands in for the stack depth of the call. The comparisons below
    // take a higher address as shallower, as on a stack that grows downwards.
    const char marker = 0;
    const std::uintptr_t here = reinterpret_cast<std::uintptr_t>(&marker);
    ChainProbe* probe = probe_;
    if (probe->shallowest == 0 || here > probe->shallowest) probe->shallowest = here;
    if (probe->deepest == 0 || here < probe->deepest) probe->deepest = here;
    if (remaining_ == 0)
      tail = Result(Item::Ptr(TestAtomic::make(u"end")));
    else
      tail = Result(new HandOverResult(remaining_ - 1, probe));
    // Null together with a filled `tail` does not mean the end: the caller goes on with the tail.
    return Item::Ptr();
  }

private:
  int remaining_;
  ChainProbe* probe_;
};

TEST_F(ResultTest, LongTailChainRunsWithoutStackGrowth) {
  ChainProbe probe;
  // Starting at 100000 and counting down to 0 makes 100001 instances, the last of which hands over
  // to the one-item result. A single pull runs through them all.
  Result r(new HandOverResult(100000, &probe));
  Item::Ptr item = r->next(&context);
  ASSERT_TRUE(item.notNull());
  EXPECT_EQ(vt::utf8(item->asString(&context)), "end");
  // Every hand-over ran at the same depth, and each replaced iterator is gone.
  EXPECT_LT(probe.shallowest - probe.deepest, 256);
  // The handle still exists, but it has moved on from the chain, so no HandOverResult may be left.
  EXPECT_EQ(probe.alive, 0);
  EXPECT_TRUE(r->next(&context).isNull());
}

TEST_F(ResultTest, LongTailChainSkipsWithoutStackGrowth) {
  ChainProbe probe;
  Result r(new HandOverResult(100000, &probe));
  // The hand-overs yield no items and must not count as skipped ones. The skip passes through the
  // whole chain and discards "end", so the next pull gives null.
  r->skip(1, &context);
  // With nested calls, 100000 hand-overs would spread over far more than 256 bytes of stack.
  EXPECT_LT(probe.shallowest - probe.deepest, 256);
  EXPECT_EQ(probe.alive, 0);
  EXPECT_TRUE(r->next(&context).isNull());
}

}  // namespace
