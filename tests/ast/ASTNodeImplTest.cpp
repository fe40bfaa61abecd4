// The node base: evaluation once per context item with the focus restored,
// the default boolean, event and update forms, substitution and checked casts.
#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/update/PendingUpdateList.hpp>

#include "support/EventRecorder.hpp"
#include "support/TestExpressions.hpp"
#include "support/TestItems.hpp"
#include "support/TestSupport.hpp"
#include "support/TestValueContext.hpp"
#include "support/TreeBuilder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vt {
namespace {

/// A node that gives its place to its one child, as a wrapper does when the
/// child's type makes it unnecessary.
class Wrapper : public ASTNodeImpl {
public:
  Wrapper(ASTNode* child, XPath2MemoryManager* mm) : ASTNodeImpl(KIND, mm), child_(child) {}
  // A kind of its own, so that no walker takes it for a real expression.
  static constexpr whichType KIND = whichType(101);
  static bool isInstance(const ASTNode* node) { return node->getType() == KIND; }

  ASTNode* staticResolution(StaticContext*) override { return this; }
  // `substitute` gives the wrapper back to the memory manager, so nothing may touch `this` after
  // the call.
  ASTNode* staticTypingImpl(StaticContext*) override { return substitute(child_); }
  Result createResult(DynamicContext* context, int flags) const override {
    return child_->createResult(context, flags);
  }

  ASTNode* child_;
};

// `context` is declared before `dynamic` and `build`, which are made from it, so it is built first
// and destroyed last.
class ASTNodeImplTest : public ::testing::Test {
protected:
  ASTNodeImplTest() : dynamic(context.createDynamicContext(XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager)) {}

  XPath2MemoryManager* mm() const { return context.getMemoryManager(); }
  Result strings(const std::vector<std::u16string>& texts) {
    Sequence sequence(mm());
    for (const std::u16string& text : texts) sequence.addItem(TestAtomic::make(text));
    return Result(sequence);
  }
  /// An expression yielding its context item, recording the position and
  /// size it saw each time it was evaluated.
  TestExpression* focusReader(std::vector<std::pair<std::size_t, std::size_t>>* seen) {
    // The lambda keeps only the pointer, so the caller's vector must live as long as the
    // expression is evaluated.
    return build.expression([seen](DynamicContext* ctx) {
      seen->emplace_back(ctx->getContextPosition(), ctx->getContextSize());
      return Result(ctx->getContextItem());
    });
  }
  // Reads from wherever the result stands, so items already pulled are missing from the list.
  std::vector<std::string> read(Result result) {
    std::vector<std::string> out;
    while (const Item::Ptr item = result->next(dynamic.get())) out.push_back(utf8(item->asString(dynamic.get())));
    return out;
  }

  TestValueContext context;
  std::unique_ptr<DynamicContext> dynamic;
  TreeBuilder build{&context};
};

// `pulls` counts the items taken from the input: none when the result is made and one after the
// first `next`, which shows that the input is not read ahead.
TEST_F(ASTNodeImplTest, IterateResultEvaluatesOncePerContextItemLazily) {
  std::vector<std::pair<std::size_t, std::size_t>> seen;
  TestExpression* node = focusReader(&seen);
  int pulls = 0;
  Result result = node->iterateResult(Result(new CountingResult(3, &pulls)), dynamic.get());
  EXPECT_EQ(pulls, 0);
  EXPECT_EQ(utf8(result->next(dynamic.get())->asString(dynamic.get())), "1");
  EXPECT_EQ(pulls, 1);
  EXPECT_EQ(read(result), (std::vector<std::string>{"2", "3"}));
  // Without last() the size is not known: 0.
  EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 0}, {2, 0}, {3, 0}}));
}

// The size can only be known by counting, so the input is read to its end before the first item is
// delivered: `pulls` is already 3 when the result has just been made.
TEST_F(ASTNodeImplTest, IterateResultGivesTheContextSizeToANodeThatUsesIt) {
  std::vector<std::pair<std::size_t, std::size_t>> seen;
  TestExpression* node = focusReader(&seen);
  node->analysis().contextSizeUsed(true);
  int pulls = 0;
  Result result = node->iterateResult(Result(new CountingResult(3, &pulls)), dynamic.get());
  EXPECT_EQ(pulls, 3);
  EXPECT_EQ(read(result), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 3}, {2, 3}, {3, 3}}));
}

// The counter matters here: an empty answer alone would not show that the node was left
// unevaluated.
TEST_F(ASTNodeImplTest, IterateResultOverNoContextItemsNeverEvaluatesTheNode) {
  int evaluations = 0;
  TestExpression* node = build.items({TestAtomic::make(u"x")}, &evaluations);
  EXPECT_TRUE(read(node->iterateResult(Result(), dynamic.get())).empty());
  EXPECT_EQ(evaluations, 0);
}

// The outer focus, position 2 of 5, differs from what the node sees while it runs. The first pull
// runs at position 1 and yields "a"; the second runs at position 2 and raises, so the focus is
// checked after a normal return and after an exception.
TEST_F(ASTNodeImplTest, IterateResultPutsTheFocusBackAfterEachPullAndAfterAnError) {
  const Item::Ptr outer = TestAtomic::make(u"outer");
  dynamic->setContextItem(outer);
  dynamic->setContextPosition(2);
  dynamic->setContextSize(5);
  TestExpression* node = build.expression([](DynamicContext* ctx) -> Result {
    if (ctx->getContextPosition() == 2)
      VANTOR_RAISE(DynamicErrorException, u"test", u"second item [err:FOER0000]", nullptr);
    return Result(ctx->getContextItem());
  });
  Result result = node->iterateResult(strings({u"a", u"b"}), dynamic.get());
  const auto focusIsOuter = [&] {
    EXPECT_EQ(dynamic->getContextItem(), outer);
    EXPECT_EQ(dynamic->getContextPosition(), 2u);
    EXPECT_EQ(dynamic->getContextSize(), 5u);
  };
  EXPECT_EQ(utf8(result->next(dynamic.get())->asString(dynamic.get())), "a");
  focusIsOuter();
  EXPECT_EQ(errorCode([&] { result->next(dynamic.get()); }), "FOER0000");
  focusIsOuter();
}

// An empty result is a third answer, Null, and is not folded into False.
TEST_F(ASTNodeImplTest, BoolResultReadsTheFirstItemAsABoolean) {
  ItemFactory* factory = context.getItemFactory();
  EXPECT_EQ(build.items({})->boolResult(dynamic.get()), BoolResult::Null);
  EXPECT_EQ(build.items({factory->createBoolean(true, dynamic.get())})->boolResult(dynamic.get()), BoolResult::True);
  EXPECT_EQ(build.items({factory->createBoolean(false, dynamic.get())})->boolResult(dynamic.get()), BoolResult::False);
}

TEST_F(ASTNodeImplTest, DefaultEventsStreamEveryItemAndLeaveNothingToRun) {
  EventRecorder events;
  TestExpression* node = build.items({TestAtomic::make(u"a"), TestAtomic::make(u"b")});
  // The qualified call bypasses virtual dispatch, so the base class's version runs even if
  // `TestExpression` overrides it. A null return means that no tail is left for the caller to run.
  EXPECT_TRUE(node->ASTNodeImpl::generateEvents(&events, dynamic.get(), true, true).isNull());
  EXPECT_EQ(events.events, (std::vector<std::string>{"atomic:a", "atomic:b"}));
  EXPECT_TRUE(node->createUpdateList(dynamic.get()).empty());
}

// Being updating is the one property in the table that leaves a node constant; creating nodes,
// reading the current time or using a variable each prevent it.
TEST_F(ASTNodeImplTest, ConstantUnlessTheAnalysisUsesSomethingUpdatingAside) {
  struct Case {
    const char* what;
    void (*set)(StaticAnalysis&);
    bool constant;
  };
  const Case cases[] = {
      {"nothing", [](StaticAnalysis&) {}, true},
      {"updating", [](StaticAnalysis& a) { a.updating(true); }, true},
      {"creative", [](StaticAnalysis& a) { a.creative(true); }, false},
      {"current time", [](StaticAnalysis& a) { a.currentTimeUsed(true); }, false},
      {"a variable", [](StaticAnalysis& a) { a.variableUsed(nullptr, u"x"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh node for each case, so a flag set by one does not carry over into the next.
    TestExpression* node = build.items({});
    c.set(node->analysis());
    EXPECT_EQ(node->isConstant(), c.constant);
  }
}

// ANY_ATOMIC_TYPE counts as well, because a value of that type may turn out to be a date or time;
// a string cannot.
TEST_F(ASTNodeImplTest, DateOrTimeWithoutTimezoneFollowsTheStaticType) {
  EXPECT_TRUE(build.ofType(StaticType(StaticType::DATE_TYPE))->isDateOrTimeAndHasNoTimezone(&context));
  EXPECT_TRUE(build.ofType(StaticType(StaticType::ANY_ATOMIC_TYPE))->isDateOrTimeAndHasNoTimezone(&context));
  EXPECT_FALSE(build.ofType(StaticType(StaticType::STRING_TYPE))->isDateOrTimeAndHasNoTimezone(&context));
}

TEST_F(ASTNodeImplTest, SubstituteTakesTheChildOutAndGivesTheNodeBack) {
  TestExpression* child = build.items({TestAtomic::make(u"kept")});
  // Counted after the child is made, so only the wrapper's allocation and release can change the
  // number.
  const unsigned long before = mm()->getAllocatedObjectCount();
  Wrapper* wrapper = new (mm()) Wrapper(child, mm());
  // `substitute` clears the pointer it is given, so a separate variable is passed and `child`
  // stays usable for the checks below.
  ASTNode* slot = child;
  EXPECT_EQ(wrapper->substitute(slot), child);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(mm()->getAllocatedObjectCount(), before);
  EXPECT_EQ(read(child->createResult(dynamic.get(), 0)), (std::vector<std::string>{"kept"}));
}

// `astCastIf` answers null for a node of another kind, while `astCast` raises. A null node is no
// mismatch: `astCast` passes it through as null.
TEST_F(ASTNodeImplTest, CheckedCastsTestTheKind) {
  TestExpression* test = build.items({});
  Wrapper* wrapper = new (mm()) Wrapper(test, mm());
  ASTNode* asNode = wrapper;
  EXPECT_EQ(astCast<Wrapper>(asNode), wrapper);
  EXPECT_EQ(astCastIf<Wrapper>(static_cast<ASTNode*>(test)), nullptr);
  EXPECT_EQ(astCastIf<TestExpression>(asNode), nullptr);
  EXPECT_EQ(astCast<Wrapper>(static_cast<ASTNode*>(nullptr)), nullptr);
  EXPECT_EQ(errorCode([&] { astCast<TestExpression>(asNode); }), "VANTOR");
}

}  // namespace
}  // namespace vt
