// Conditionals and ordering modes: only the chosen branch runs, the
// updating rules of the branches, the ordering mode of a resolution.
#include <vantor/ast/XQEffectiveBooleanValue.hpp>
#include <vantor/ast/XQIf.hpp>
#include <vantor/ast/XQOrderingChange.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/update/PendingUpdateList.hpp>

#include "ExpressionTest.hpp"
#include "support/EventRecorder.hpp"
#include "support/TestItems.hpp"

namespace vt {
namespace {

using XQIfTest = ExpressionTest;

// Builds small conditionals and ordering expressions through the fixture's builder and checks what
// resolution, typing and evaluation make of them. Some tests hand a node to one phase alone,
// because a later or earlier phase would hide the effect under test; the others compile it fully
// before running it. Evaluation is observed from outside: operands bump counters, record events or
// add updates, so a branch that was not chosen shows up as a missing side effect.
TEST_F(XQIfTest, TheEmptyTestIsFalseAndOnlyTheChosenBranchIsEvaluated) {
  int thenEvaluations = 0;
  int elseEvaluations = 0;
  ASTNode* node = build.compile(build.conditional(build.sequence(), build.items({integer(1)}, &thenEvaluations),
                                                  build.items({integer(2)}, &elseEvaluations)));
  EXPECT_EQ(eval(node), Texts{"2"});
  EXPECT_EQ(thenEvaluations, 0);
  EXPECT_EQ(elseEvaluations, 1);
  // The same choice with literal branches instead of counting operands, so the result is also
  // checked where both branches are plain constants.
  EXPECT_EQ(eval(build.compile(build.conditional(build.sequence(), build.integer("1"), build.integer("2")))),
            Texts{"2"});
  // A non-empty string counts as true, which now picks the first branch. The counters are shared
  // with the tree above and run on: the first goes from 0 to 1, the second must stay at the 1 it
  // already had.
  ASTNode* otherWay = build.compile(build.conditional(build.string("yes"), build.items({integer(1)}, &thenEvaluations),
                                                      build.items({integer(2)}, &elseEvaluations)));
  EXPECT_EQ(eval(otherWay), Texts{"1"});
  EXPECT_EQ(thenEvaluations, 1);
  EXPECT_EQ(elseEvaluations, 1);
}

TEST_F(XQIfTest, TheTestIsWrappedInAnEffectiveBooleanValueAtItsLocation) {
  // The position applies to nodes built after the call, so the test gets column 4 and the
  // conditional column 1. Column 4 on the wrapper can therefore only have been taken from the
  // test.
  build.at(3, 4);
  ASTNode* test = build.string("t");
  build.at(3, 1);
  XQIf* node = astCast<XQIf>(build.resolve(build.conditional(test, build.string("a"), build.string("b"))));
  const ASTNode* wrapped = node->getTest();
  ASSERT_TRUE(XQEffectiveBooleanValue::isInstance(wrapped));
  EXPECT_EQ(wrapped->getColumn(), 4u);
}

TEST_F(XQIfTest, TheTypeUnitesBothBranches) {
  // Exactly one element against zero to two text nodes: the united type takes the smaller minimum,
  // 0, and the larger maximum, 2. Properties go the other way, since only what holds for both
  // branches holds for the whole: 0x7f and 0x21 leave 0x21.
  TestExpression* elements = build.ofType(StaticType(StaticType::ELEMENT_TYPE, 1, 1));
  elements->analysis().setProperties(0x7f);
  TestExpression* text = build.ofType(StaticType(StaticType::TEXT_TYPE, 0, 2));
  text->analysis().setProperties(0x21);
  // The test is the constant true, yet the type still has to cover both branches.
  ASTNode* node = build.compile(build.conditional(build.boolean(true), elements, text));
  const StaticType& type = node->getStaticAnalysis().getStaticType();
  EXPECT_EQ(type.getFlags(), StaticType::ELEMENT_TYPE | StaticType::TEXT_TYPE);
  EXPECT_EQ(type.getMin(), 0u);
  EXPECT_EQ(type.getMax(), 2u);
  EXPECT_EQ(node->getStaticAnalysis().getProperties(), 0x21u);
}

TEST_F(XQIfTest, UpdatingTestsAndMixedBranchesAreRefused) {
  const struct {
    const char* what;
    ASTNode* test;
    ASTNode* whenTrue;
    ASTNode* whenFalse;
    const char* reason;  // nullptr: types
  } cases[] = {
      {"updating test", build.updating(), build.string("a"), build.string("b"),
       "It is a static error for the conditional expression of an if expression to be an updating expression "
       "[err:XUST0001]"},
      {"updating then, plain else", build.boolean(true), build.updating(), build.string("b"),
       "Mixed updating and non-updating operands [err:XUST0001]"},
      {"plain then, updating else", build.boolean(true), build.string("a"), build.updating(),
       "Mixed updating and non-updating operands [err:XUST0001]"},
      {"updating then, empty else", build.boolean(true), build.updating(), build.sequence(), nullptr},
      {"empty then, updating else", build.boolean(true), build.sequence(), build.updating(), nullptr},
  };
  // An updating branch needs a partner that is updating too or is the empty sequence; a plain
  // string is neither.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Typed as built: resolution would wrap the test, whose own check then speaks first.
    const RaisedError error = raised([&] { build.type(build.conditional(c.test, c.whenTrue, c.whenFalse)); });
    // Without an expected reason the typing must succeed, and there are no error details left to
    // compare.
    if (c.reason == nullptr) {
      EXPECT_FALSE(error.raised);
      continue;
    }
    EXPECT_EQ(error.type, "StaticErrorException");
    EXPECT_EQ(error.operation, "XQIf::staticTyping");
    EXPECT_EQ(error.reason, c.reason);
  }
  // Full compilation wraps the test first, so the same mistake is reported under the wrapper's
  // operation but with the same code.
  const RaisedError resolved =
      raised([&] { build.compile(build.conditional(build.updating(), build.string("a"), build.string("b"))); });
  EXPECT_EQ(resolved.operation, "XQEffectiveBooleanValue::staticTyping");
  EXPECT_EQ(resolved.code, "XUST0001");
}

TEST_F(XQIfTest, EventsAndUpdatesComeFromTheChosenBranch) {
  XQIf* node =
      astCast<XQIf>(build.compile(build.conditional(build.boolean(false), build.string("a"), build.string("b"))));
  EventRecorder recorder;
  EventGenerator::run(node, &recorder, dynamic.get(), true, true);
  EXPECT_EQ(recorder.events, Texts{"atomic:b"});

  ASTNode* updatingIf = build.compile(build.conditional(build.boolean(true), build.updating({1}), build.sequence()));
  EXPECT_TRUE(updatingIf->getStaticAnalysis().isUpdating());
  // The true branch holds one update and the other is empty, so a list of size one shows that the
  // chosen branch was asked.
  EXPECT_EQ(updatingIf->createUpdateList(dynamic.get()).size(), 1u);
}

TEST_F(XQIfTest, AnOrderingModeHoldsForItsExpressionOnly) {
  // Starts as the opposite of what the probe should see, so a probe that never ran would fail the
  // check.
  StaticContext::NodeSetOrdering seen = StaticContext::NODES_ORDERED;
  TestExpression* probe = build.orderingProbe(&seen);
  ASTNode* node = build.resolve(build.ordering(StaticContext::NODES_UNORDERED, probe));
  EXPECT_EQ(seen, StaticContext::NODES_UNORDERED);
  // The mode is put back once the operand is resolved; otherwise it would leak into expressions
  // resolved later with this context.
  EXPECT_EQ(context.getNodeSetOrdering(), StaticContext::NODES_ORDERED);

  // The hook makes resolution fail while the unordered mode is in force, which checks that the old
  // mode also returns when an exception passes through.
  TestExpression* failing = build.items({});
  failing->setResolveHook(
      [](StaticContext*) { VANTOR_RAISE(StaticErrorException, u"test", u"refused [err:XPST0003]", nullptr); });
  EXPECT_EQ(errorCode([&] { build.resolve(build.ordering(StaticContext::NODES_UNORDERED, failing)); }), "XPST0003");
  EXPECT_EQ(context.getNodeSetOrdering(), StaticContext::NODES_ORDERED);

  // The type is planted on the operand after resolution, so finding it on the outer node shows
  // that typing hands type and properties up unchanged. Typing returns a node, which has to
  // replace the old pointer.
  probe->analysis().getStaticType() = StaticType(StaticType::COMMENT_TYPE);
  probe->analysis().setProperties(0x3f);
  node = build.type(node);
  EXPECT_EQ(node->getStaticAnalysis().getStaticType().getFlags(), StaticType::COMMENT_TYPE);
  EXPECT_EQ(node->getStaticAnalysis().getProperties(), 0x3fu);
}

}  // namespace
}  // namespace vt
