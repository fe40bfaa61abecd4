// Sequences: flattening at typing, the updating rules, lazy members, the
// tail hand-over that keeps nested sequences flat, events and update lists.
#include <vantor/ast/XQNumericLiteral.hpp>
#include <vantor/ast/XQSequence.hpp>
#include <vantor/update/PendingUpdateList.hpp>

#include "ExpressionTest.hpp"
#include "support/EventRecorder.hpp"
#include "support/TestItems.hpp"

#include <cstdint>

namespace vt {
namespace {

using XQSequenceTest = ExpressionTest;

// Exercises sequences at both ends of their life: what compilation turns them into, and how their
// members are later pulled, streamed or merged into update lists. Compilation flattens nested
// sequences, so the tests about laziness, tail depth, events and updates run the node exactly as
// built, without compiling it. Members that count, throw or record their stack frame reveal when
// each one is reached.
TEST_F(XQSequenceTest, NestedSequencesOfLiteralsBecomeOneFlatSequence) {
  ASTNode* node =
      build.compile(build.sequence({build.integer("1"), build.sequence({build.integer("2"), build.integer("3")})}));
  const XQSequence* flat = astCastIf<XQSequence>(node);
  ASSERT_NE(flat, nullptr);
  // One outer literal and two from the inner sequence give three direct members; an inner sequence
  // left in place would give two.
  ASSERT_EQ(flat->getChildren().size(), 3u);
  for (const ASTNode* member : flat->getChildren()) EXPECT_TRUE(XQNumericLiteral::isInstance(member));
  EXPECT_EQ(typeText(flat), "xs:decimal{3,3}");
  EXPECT_EQ(flat->getStaticAnalysis().getStaticType().getMin(), 3u);
  EXPECT_EQ(flat->getStaticAnalysis().getStaticType().getMax(), 3u);
  EXPECT_TRUE(flat->isConstant());
  EXPECT_EQ(eval(flat), (Texts{"1", "2", "3"}));
}

TEST_F(XQSequenceTest, AParenthesisedMemberIsReplacedAndTheEmptySequenceStays) {
  // A sequence with one member compiles to that member itself, so callers must use the returned
  // node and not the one they built.
  EXPECT_TRUE(XQNumericLiteral::isInstance(build.compile(build.sequence({build.decimal("2.5")}))));
  ASTNode* empty = build.compile(build.sequence());
  ASSERT_TRUE(XQSequence::isInstance(empty));
  // This is what lets an empty sequence stand beside updating operands without counting as a plain
  // one.
  EXPECT_TRUE(empty->getStaticAnalysis().isPossiblyUpdating());
  EXPECT_EQ(typeText(empty), "empty-sequence()");
  EXPECT_EQ(empty->boolResult(dynamic.get()), BoolResult::Null);
  EXPECT_TRUE(eval(empty).empty());
}

TEST_F(XQSequenceTest, UpdatingMembersMixOnlyWithTheEmptySequence) {
  const struct {
    const char* what;
    std::vector<ASTNode*> members;
    bool fails;
  } cases[] = {
      {"plain then updating", {build.string("a"), build.updating()}, true},
      {"updating then plain", {build.updating(), build.string("a")}, true},
      {"empty then updating", {build.sequence(), build.updating()}, false},
      {"updating then empty", {build.updating(), build.sequence()}, false},
      {"updating twice", {build.updating(), build.updating()}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    build.at(6, 2);
    XQSequence* node = build.sequence(c.members);
    const RaisedError error = raised([&] { build.type(node); });
    EXPECT_EQ(error.raised, c.fails);
    // The cases that pass leave no error details to compare.
    if (!c.fails) continue;
    EXPECT_EQ(error.type, "StaticErrorException");
    EXPECT_EQ(error.operation, "XQSequence::staticTyping");
    EXPECT_EQ(error.reason, "Mixed updating and non-updating operands [err:XUST0001]");
    EXPECT_EQ(error.line, 6u);
  }
}

TEST_F(XQSequenceTest, MembersAreEvaluatedOnlyWhenReached) {
  int evaluations = 0;
  // The second member throws when evaluated, so any evaluation ahead of demand would surface as an
  // error on the first pull.
  XQSequence* node = build.sequence({build.items({str(u"a")}, &evaluations), build.throwing("FOER0001")});
  Result result = node->createResult(dynamic.get(), 0);
  // Creating the result must not touch the members; the counter only moves with the first pull.
  EXPECT_EQ(evaluations, 0);
  EXPECT_EQ(utf8(result->next(dynamic.get())->asString(dynamic.get())), "a");
  EXPECT_EQ(errorCode([&] { result->next(dynamic.get()); }), "FOER0001");
}

TEST_F(XQSequenceTest, AMillionItemsOfNestedTailsArePulledAtConstantStackDepth) {
  // 100000 levels of 10 items make the 1000000 items counted below.
  const int levels = 100000;
  const int itemsPerLevel = 10;
  const Item::Ptr item = str(u"x");
  // All levels share the same ten member nodes, so the tree needs one new sequence node per level
  // instead of a million leaves.
  std::vector<ASTNode*> shared;
  for (int i = 0; i < itemsPerLevel; ++i)
    shared.push_back(build.expression([item](DynamicContext*) { return Result(item); }));
  std::uintptr_t firstFrame = 0;
  std::uintptr_t lastFrame = 0;
  // A probe notes the address of its stack frame when it is evaluated and returns nothing, so it
  // does not disturb the item count.
  const auto probe = [&](std::uintptr_t* frame) {
    return build.expression([frame](DynamicContext*) {
      *frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
      return Result();
    });
  };
  // The innermost sequence ends with the second probe, which is therefore the last expression
  // reached.
  XQSequence* deepest = build.sequence(shared);
  deepest->addItem(probe(&lastFrame));
  XQSequence* root = deepest;
  // Each round puts the tree so far in last place of a new sequence, the tail position. Counting
  // starts at 1 because the deepest level already exists.
  for (int level = 1; level < levels; ++level) {
    XQSequence* outer = build.sequence(shared);
    outer->addItem(root);
    root = outer;
  }
  // The first probe goes in front of the outermost members, so it runs before any tail has been
  // entered.
  root->getChildren().insert(root->getChildren().begin(), probe(&firstFrame));

  Result result = root->createResult(dynamic.get(), 0);
  long count = 0;
  while (result->next(dynamic.get()).notNull()) ++count;
  EXPECT_EQ(count, long(levels) * itemsPerLevel);
  // Zero would mean a probe never ran, and the distance below would say nothing.
  ASSERT_NE(firstFrame, 0u);
  ASSERT_NE(lastFrame, 0u);
  // The larger address comes first, so the distance is right whichever way the stack grows.
  const std::uintptr_t depth = firstFrame > lastFrame ? firstFrame - lastFrame : lastFrame - firstFrame;
  // Even 16 bytes kept per level would add up to about 1.6 million bytes, so a limit of 4096 fails
  // at once if each tail is pulled from inside the previous one.
  EXPECT_LT(depth, 4096u);
}

TEST_F(XQSequenceTest, EventsStreamEveryMemberAndLeaveTheLastToTheCaller) {
  XQSequence* node = build.sequence({build.string("a"), build.string("b"), build.string("c")});
  EventRecorder recorder;
  EventGenerator::Ptr rest = node->generateEvents(&recorder, dynamic.get(), true, true);
  // The last member comes back as a generator that has not run yet, so only a and b have arrived.
  EXPECT_EQ(recorder.events, (Texts{"atomic:a", "atomic:b"}));
  ASSERT_TRUE(rest.notNull());
  EventGenerator::run(rest, &recorder, dynamic.get());
  EXPECT_EQ(recorder.events, (Texts{"atomic:a", "atomic:b", "atomic:c"}));
  // With no members there is nothing to hand over, so the returned pointer is null and callers
  // must allow for that.
  EXPECT_TRUE(build.sequence()->generateEvents(&recorder, dynamic.get(), true, true).isNull());
}

TEST_F(XQSequenceTest, UpdateListsAreMergedInMemberOrder) {
  // Each number becomes the order of one target node. The empty sequence in the middle adds no
  // update and must not break the merge.
  XQSequence* node = build.sequence({build.updating({1}), build.sequence(), build.updating({2, 3})});
  std::vector<int> order;
  // The cast relies on the targets being test nodes.
  for (const PendingUpdate& update : node->createUpdateList(dynamic.get()))
    order.push_back(static_cast<const TestNode*>(update.getTarget().get())->getOrder());
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace vt
