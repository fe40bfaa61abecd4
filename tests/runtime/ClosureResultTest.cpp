// Closures: a result (or event generator) read later sees the focus and the
// variables of the moment it was made, and leaves the context as it found it.
#include <vantor/context/VariableStore.hpp>
#include <vantor/context/impl/VarStoreImpl.hpp>
#include <vantor/events/EventGenerator.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/runtime/ClosureEventGenerator.hpp>
#include <vantor/runtime/ClosureResult.hpp>
#include <vantor/runtime/ResultBufferImpl.hpp>

#include "support/TestContext.hpp"
#include "support/TestExpressions.hpp"
#include "support/TestItems.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using vt::TestAtomic;
using vt::TestExpression;

// Reads the context item afresh on every pull; throws on pull `failAt`.
class FocusReader : public ResultImpl {
public:
  // Yields the context item `count` times, then null. The default `failAt` of 0 never matches,
  // because the counter is already 1 when the first pull tests it.
  explicit FocusReader(int count, int failAt = 0) : ResultImpl(nullptr), count_(count), failAt_(failAt) {}
  Item::Ptr next(DynamicContext* context) override {
    // The counter rises before the throw, so the failing pull counts as one of the `count` pulls.
    if (++pulls_ == failAt_) VANTOR_RAISE(DynamicErrorException, u"FocusReader::next", u"boom [err:FOER0000]", nullptr);
    if (pulls_ > count_) return Item::Ptr();
    return context->getContextItem();
  }

private:
  int count_;
  int failAt_;
  int pulls_ = 0;
};

// A null item becomes "<null>", so a result that ended too early shows up as a text mismatch
// instead of a call through a null pointer.
std::string text(const Item::Ptr& item, DynamicContext* context) {
  return item.isNull() ? "<null>" : vt::utf8(item->asString(context));
}

// Two further steps of event generation, each recording the context item.
class StepGenerator : public EventGenerator {
public:
  // Both pointers are borrowed and passed on to the successor, so the string and the counter must
  // outlive the whole chain of generators.
  StepGenerator(std::string* seen, int* steps) : seen_(seen), steps_(steps) {}
  Ptr generateEvents(EventHandler*, DynamicContext* context) override {
    *seen_ += text(context->getContextItem(), context);
    // With the counter starting at 0, the first call raises it to 1 and returns a successor. The
    // second raises it to 2 and returns null, which ends the generation.
    return ++*steps_ < 2 ? Ptr(new StepGenerator(seen_, steps_)) : Ptr();
  }

private:
  std::string* seen_;
  int* steps_;
};

class ClosureResultTest : public ::testing::Test {
protected:
  ClosureResultTest() : analysis(context.getMemoryManager()) {
    // Only the context item is flagged as used. Tests that need the position or variables captured
    // set flags on an analysis of their own.
    analysis.contextItemUsed(true);
    context.setContextItem(a);
    context.setContextPosition(3);
    context.setContextSize(7);
  }

  // Also compares the store by address: after a pull the context must point at its own default
  // store again, not at a captured one.
  void expectFocusB() {
    EXPECT_EQ(context.getContextItem(), b);
    EXPECT_EQ(context.getContextPosition(), 1u);
    EXPECT_EQ(context.getContextSize(), 1u);
    EXPECT_EQ(context.getVariableStore(), &context.getDefaultVariableStore());
  }

  // Each of the three values differs from the one set in the constructor, so a captured value left
  // behind by a pull is noticed by expectFocusB.
  void switchToB() {
    context.setContextItem(b);
    context.setContextPosition(1);
    context.setContextSize(1);
  }

  // Must stay declared before `analysis`, which is built from this context's memory manager;
  // members are initialised in order of declaration.
  vt::TestContext context;
  StaticAnalysis analysis;
  const Item::Ptr a = TestAtomic::make(u"A");
  const Item::Ptr b = TestAtomic::make(u"B");
};

TEST_F(ClosureResultTest, ReadsWithTheCapturedFocusAndRestoresTheCurrentOne) {
  // The closure is made while A is current. FocusReader keeps no item of its own and asks the
  // context on each pull, so "A" can only come from the closure putting the old focus back for the
  // pull.
  Result r = ClosureResult::create(analysis, &context, new FocusReader(2));
  switchToB();
  EXPECT_EQ(text(r->next(&context), &context), "A");
  expectFocusB();
  EXPECT_EQ(text(r->next(&context), &context), "A");
  expectFocusB();
  // The third pull exceeds the count of 2 and gives null. The focus has to be restored on this
  // path as well.
  EXPECT_TRUE(r->next(&context).isNull());
  expectFocusB();
}

TEST_F(ClosureResultTest, RestoresTheFocusWhenTheWrappedIteratorThrows) {
  Result r = ClosureResult::create(analysis, &context, new FocusReader(3, 2));
  switchToB();
  EXPECT_EQ(text(r->next(&context), &context), "A");
  // The exception leaves through the closure's next(), so the focus must be put back during
  // unwinding and not only after a normal return.
  EXPECT_EQ(vt::errorCode([&] { r->next(&context); }), "FOER0000");
  expectFocusB();
}

TEST_F(ClosureResultTest, CapturesPositionAndSize) {
  TestExpression position(context.getMemoryManager(), [](DynamicContext* ctx) {
    // Packs both numbers into one text: the captured focus gives 3 * 10 + 7 = 37, while focus B
    // would give 1 * 10 + 1 = 11.
    const std::string digits = std::to_string(ctx->getContextPosition() * 10 + ctx->getContextSize());
    return Result(Item::Ptr(TestAtomic::make(std::u16string(digits.begin(), digits.end()))));
  });
  // Only the position is flagged, yet the expression reads the size too. The expected 37 therefore
  // needs the size captured along with the position.
  position.analysis().contextPositionUsed(true);
  Result r = ClosureResult::create(&position, &context);
  switchToB();
  EXPECT_EQ(text(r->next(&context), &context), "37");
  expectFocusB();
}

TEST_F(ClosureResultTest, DefersCreationToTheFirstPull) {
  // Counts how often the expression is evaluated. It must still be 0 after create() and become 1
  // on the first pull, which happens when B is already current.
  int created = 0;
  TestExpression focus(context.getMemoryManager(), [&created](DynamicContext* ctx) {
    ++created;
    return Result(ctx->getContextItem());
  });
  focus.analysis().contextItemUsed(true);
  Result r = ClosureResult::create(&focus, &context);
  EXPECT_EQ(created, 0);
  switchToB();
  EXPECT_EQ(text(r->next(&context), &context), "A");
  EXPECT_EQ(created, 1);
  expectFocusB();
  EXPECT_TRUE(r->next(&context).isNull());
}

TEST_F(ClosureResultTest, CapturesTheVariablesTheExpressionUses) {
  context.setExternalVariable(nullptr, u"x", Result(Item::Ptr(TestAtomic::make(u"old"))));
  TestExpression variable(context.getMemoryManager(),
                          [](DynamicContext* ctx) { return ctx->getVariableStore()->getVar(nullptr, u"x"); });
  // Has to name the same URI and name that the lambda looks up, since the analysis is how the
  // closure learns which variables to capture.
  variable.analysis().variableUsed(nullptr, u"x");
  Result r = ClosureResult::create(&variable, &context);
  // Replaces x after the closure was made. The closure must still give "old", while a direct
  // lookup in the context's store gives "new".
  context.setExternalVariable(nullptr, u"x", Result(Item::Ptr(TestAtomic::make(u"new"))));
  EXPECT_EQ(text(r->next(&context), &context), "old");
  EXPECT_EQ(context.getVariableStore(), &context.getDefaultVariableStore());
  EXPECT_EQ(text(context.getVariableStore()->getVar(nullptr, u"x")->next(&context), &context), "new");
}

TEST_F(ClosureResultTest, TestsForInterruptOnEveryPull) {
  Result r = ClosureResult::create(analysis, &context, new FocusReader(3));
  // Taken after create(), so the difference of exactly 2 belongs to the two pulls alone.
  const unsigned int before = context.getInterruptCount();
  r->next(&context);
  r->next(&context);
  EXPECT_EQ(context.getInterruptCount(), before + 2);

  // This FocusReader has no failing pull, so the error expected below can only come from the hook.
  // The focus must be B afterwards, even though the pull was cut short by the interrupt test.
  context.setInterruptHook([] { VANTOR_RAISE(DynamicErrorException, u"test", u"stop [err:FOER0000]", nullptr); });
  switchToB();
  EXPECT_EQ(vt::errorCode([&] { r->next(&context); }), "FOER0000");
  expectFocusB();
}

TEST_F(ClosureResultTest, WrapsOnlyWhenTheFocusOrVariablesAreUsed) {
  // Nothing is flagged on this analysis, so create() has nothing to capture and must hand back the
  // very iterator it was given. The raw pointer serves only for the comparison; the result owns
  // the object.
  StaticAnalysis constant(context.getMemoryManager());
  ResultImpl* plain = new FocusReader(1);
  Result unwrapped = ClosureResult::create(constant, &context, plain);
  EXPECT_EQ(unwrapped.get(), plain);

  StaticAnalysis usesVariable(context.getMemoryManager());
  // One used variable is enough to require a wrapper, even with no focus flag set.
  usesVariable.variableUsed(nullptr, u"v");
  ResultImpl* reader = new FocusReader(1);
  Result wrapped = ClosureResult::create(usesVariable, &context, reader);
  EXPECT_NE(wrapped.get(), reader);
}

TEST_F(ClosureResultTest, ContinuationsRunWithTheCapturedFocus) {
  // The first pull replaces the lazy result by one that reads the focus on
  // every pull; it still sees A.
  TestExpression lazyFocus(context.getMemoryManager(), [](DynamicContext*) { return Result(new FocusReader(3)); });
  lazyFocus.analysis().contextItemUsed(true);
  Result r = ClosureResult::create(&lazyFocus, &context);
  switchToB();
  // Focus B is current before each of the three pulls, so the captured focus has to be set up
  // again each time, not just for the pull that evaluates the expression.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(text(r->next(&context), &context), "A");
    expectFocusB();
  }
  EXPECT_TRUE(r->next(&context).isNull());
}

// Keeps the store that was current when it was made and reads it on every pull.
class StoreReader : public ResultImpl {
public:
  // Borrows the store without owning it, so whoever captured the store must keep it alive for as
  // long as this reader can be pulled.
  explicit StoreReader(const VariableStore* store) : ResultImpl(nullptr), store_(store) {}
  Item::Ptr next(DynamicContext* context) override {
    if (++pulls_ > 2) return Item::Ptr();
    // Looks the variable up again on each pull and takes the first item of a fresh result, so a
    // changed or released store would affect later pulls.
    return store_->getVar(nullptr, u"x")->next(context);
  }

private:
  const VariableStore* store_;
  int pulls_ = 0;
};

TEST_F(ClosureResultTest, AContinuationMayKeepTheCapturedStore) {
  context.setExternalVariable(nullptr, u"x", Result(Item::Ptr(TestAtomic::make(u"captured"))));
  TestExpression keepsStore(context.getMemoryManager(),
                            [](DynamicContext* ctx) { return Result(new StoreReader(ctx->getVariableStore())); });
  keepsStore.analysis().variableUsed(nullptr, u"x");
  Result r = ClosureResult::create(&keepsStore, &context);
  context.setExternalVariable(nullptr, u"x", Result(Item::Ptr(TestAtomic::make(u"later"))));
  EXPECT_EQ(text(r->next(&context), &context), "captured");
  // This pull goes to the StoreReader made during the first one. The captured store must have
  // survived the end of that pull, still holding "captured" although x is now "later" in the
  // context.
  EXPECT_EQ(text(r->next(&context), &context), "captured");
  EXPECT_TRUE(r->next(&context).isNull());
}

TEST_F(ClosureResultTest, EventGeneratorUsesTheCapturedFocus) {
  std::string seen;
  int steps = 0;
  TestExpression events(
      context.getMemoryManager(), [](DynamicContext*) { return Result(); },
      [&](EventHandler*, DynamicContext* ctx) {
        seen += text(ctx->getContextItem(), ctx);
        // The rest of the work, handed back to the trampoline.
        return EventGenerator::Ptr(new StepGenerator(&seen, &steps));
      });
  events.analysis().contextItemUsed(true);
  EventGenerator::Ptr generator(new ClosureEventGenerator(&events, &context, true, true));
  switchToB();
  // The handler may be null because neither the lambda nor StepGenerator uses it.
  EventGenerator::run(generator, nullptr, &context);
  // One "A" comes from the expression itself and two from the StepGenerator steps. A "B" in the
  // text would mean that a returned generator ran outside the captured focus.
  EXPECT_EQ(seen, "AAA");
  expectFocusB();
}

TEST_F(ClosureResultTest, EventGeneratorRestoresTheFocusOnError) {
  TestExpression failing(
      context.getMemoryManager(), [](DynamicContext*) { return Result(); },
      [](EventHandler*, DynamicContext*) -> EventGenerator::Ptr {
        // The lambda has no return statement, so its return type is spelled out to match the
        // generator callback.
        VANTOR_RAISE(DynamicErrorException, u"test", u"stop [err:FOER0000]", nullptr);
      });
  failing.analysis().contextItemUsed(true);
  EventGenerator::Ptr generator(new ClosureEventGenerator(&failing, &context, true, true));
  switchToB();
  // The error arises inside the first generation step and passes through both the closure and
  // run(); the focus must be back to B by the time it is caught.
  EXPECT_EQ(vt::errorCode([&] { EventGenerator::run(generator, nullptr, &context); }), "FOER0000");
  expectFocusB();
}

}  // namespace
