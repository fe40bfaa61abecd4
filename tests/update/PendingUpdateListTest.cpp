// Pending update lists keep their primitives in the order they were made.
#include <vantor/update/PendingUpdateList.hpp>

#include "support/TestItems.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vt {
namespace {

// Checks that merging update lists appends primitives in order, even when a list is merged into
// itself. Every target here is a TestNode built with a distinct number, and targets() reads those
// numbers back, so one vector comparison covers both count and sequence.
std::vector<int> targets(const PendingUpdateList& list) {
  std::vector<int> out;
  for (const PendingUpdate& update : list)
    out.push_back(static_cast<const TestNode*>(update.getTarget().get())->getOrder());
  return out;
}

TEST(PendingUpdateList, MergeAppendsInOrderAlsoIntoItself) {
  const LocationInfo where(u"q.xq", 3, 4);
  PendingUpdateList first;
  first.addUpdate(PendingUpdate(PendingUpdate::DELETE, Node::Ptr(new TestNode(Node::element_string, 1)), &where));
  PendingUpdateList second;
  Sequence value(TestAtomic::make(u"v"));
  second.addUpdate(
      PendingUpdate(PendingUpdate::REPLACE_VALUE, Node::Ptr(new TestNode(Node::text_string, 2)), value, &where));
  second.addUpdate(PendingUpdate(PendingUpdate::DELETE, Node::Ptr(new TestNode(Node::text_string, 3)), &where));
  first.mergeUpdates(second);
  EXPECT_EQ(targets(first), (std::vector<int>{1, 2, 3}));
  // Source and destination are the same object, so the merge has to append exactly the three
  // entries present at the start, without following its own growing end.
  first.mergeUpdates(first);
  EXPECT_EQ(targets(first), (std::vector<int>{1, 2, 3, 1, 2, 3}));
  const PendingUpdate& replace = *(first.begin() + 1);
  EXPECT_EQ(replace.getType(), PendingUpdate::REPLACE_VALUE);
  EXPECT_EQ(replace.getValue().getLength(), 1u);
  EXPECT_EQ(replace.getLine(), 3u);
  EXPECT_TRUE(first.begin()->getValue().isEmpty());
}

}  // namespace
}  // namespace vt
