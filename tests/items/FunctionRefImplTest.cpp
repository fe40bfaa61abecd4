// Function items: the arity errors, the texts of an item, names, partial
// application at each position and the order in which a call finds variables.
#include <vantor/items/impl/FunctionRefImpl.hpp>

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/context/AutoVariableStoreReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/runtime/ResultBufferImpl.hpp>
#include <vantor/schema/SequenceType.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>

#include "support/EventRecorder.hpp"
#include "support/TestSupport.hpp"

#include <xercesc/framework/XMLBuffer.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Function items come from evaluated queries, and in the last test from direct construction with a
// hand-made analysis of the variables used. The fixture holds on to the queries, contexts and
// items of a test, and context_ points to the context of the latest evaluation. The helpers that
// build arguments or call a function use that pointer, so a test has to evaluate something before
// it uses them.
XERCES_CPP_NAMESPACE_USE

namespace vt {
namespace {

/// Items made by evaluating 3.0 queries; they are dropped before the
/// contexts that made them.
class FunctionRefImplTest : public ::testing::Test {
protected:
  /// The first item of `query`, evaluated in a context that `context_` then names.
  Item::Ptr evaluate(const char16_t* query) {
    // The fixture owns the parsed query until the test ends, since the dynamic context made from
    // it and the items outlive this call.
    queries_.emplace_back(Vantor::parse(query, Vantor::createContext(Vantor::LANG_LEVEL_3)));
    contexts_.emplace_back(queries_.back()->createDynamicContext());
    // Replaces the context of the previous evaluation, so later helper calls run in the new one.
    context_ = contexts_.back().get();
    Result result = queries_.back()->execute(context_);
    return result->next(context_);
  }

  /// The one function item `query` yields.
  FunctionRef::Ptr item(const char16_t* query) {
    const Item::Ptr value = evaluate(query);
    // The static_cast below verifies nothing itself, so this line is what reports a query that
    // yields no function item.
    EXPECT_TRUE(value.notNull() && value->isFunction());
    items_.emplace_back(static_cast<const FunctionRef*>(value.get()));
    return items_.back();
  }

  // One sequence with a string for each text. It is allocated from the current context, so
  // context_ must be set.
  Result strings(const std::vector<const char16_t*>& texts) {
    Sequence values(context_->getMemoryManager());
    for (const char16_t* text : texts) values.addItem(context_->getItemFactory()->createString(text, context_));
    return Result(values);
  }

  // Each text becomes a separate argument holding a single string, unlike strings, which would put
  // them all into one.
  VectorOfResults arguments(const std::vector<const char16_t*>& texts) {
    VectorOfResults args;
    for (const char16_t* text : texts) args.push_back(strings({text}));
    return args;
  }

  // Joins the texts of all result items without a separator. The result is read to its end here,
  // while the caller's variables are still in place.
  std::string call(const FunctionRef::Ptr& function, const std::vector<const char16_t*>& texts) {
    Result result = function->execute(arguments(texts), context_, nullptr);
    std::string text;
    for (Item::Ptr i = result->next(context_); i.notNull(); i = result->next(context_))
      text += utf8(i->asString(context_));
    return text;
  }

  std::string typeText(const FunctionRef::Ptr& function) {
    XMLBuffer text;
    function->typeToBuffer(context_, text);
    return utf8(text.getRawBuffer());
  }

  // The index counts from 0, and callers check the number of arguments first.
  std::string parameterName(const FunctionRef::Ptr& function, std::size_t index) {
    return utf8((*function->getSignature()->getArgSpecs())[index]->getName());
  }

  // Not owned; null until the first evaluation.
  DynamicContext* context_ = nullptr;

private:
  // Destroyed in reverse: the items before the contexts that made them.
  std::vector<std::unique_ptr<XQQuery>> queries_;
  // Declared after the queries, so the contexts are destroyed before the queries that created
  // them.
  std::vector<std::unique_ptr<DynamicContext>> contexts_;
  std::vector<FunctionRef::Ptr> items_;
};

TEST_F(FunctionRefImplTest, ACallWithTheWrongNumberOfArgumentsNamesTheCountAndTheType) {
  const FunctionRef::Ptr f = item(u"function($a as xs:integer) as xs:integer { $a }");
  // The error comes from execute itself, before any result is read, and it is about the count
  // although the arguments are strings where an integer is declared.
  const RaisedError error = raised([&] { f->execute(arguments({u"1", u"2"}), context_, nullptr); });
  EXPECT_EQ(error.operation, "FunctionRefImpl::execute");
  EXPECT_EQ(error.reason,
            "The function item invoked does not accept 2 arguments - found item of type function(xs:integer) as "
            "xs:integer [err:XPTY0004]");
}

TEST_F(FunctionRefImplTest, TheStringValueIsTheDeclarationAndTheTypeTextLeavesOutTheNames) {
  // The untyped $b shows the default: both texts spell it out as item()*.
  const FunctionRef::Ptr f = item(u"function($a as xs:integer, $b) as xs:string { '' }");
  EXPECT_EQ(utf8(f->asString(context_)), "function($a as xs:integer, $b as item()*) as xs:string");
  EXPECT_EQ(typeText(f), "function(xs:integer, item()*) as xs:string");
  BasicEventRecorder<EventHandler> events;
  f->generateEvents(&events, context_, true, true);
  // As an event source the item yields a single atomic value, with the same text as asString,
  // parameter names included.
  EXPECT_EQ(events.events, std::vector<std::string>{"atomic:function($a as xs:integer, $b as item()*) as xs:string"});
  EXPECT_EQ(f->getInterface(Item::gVantor), nullptr);
}

TEST_F(FunctionRefImplTest, NamesOfAnonymousNamedAndConstructorFunctions) {
  // An inline function has no name, which is reported as a null pointer rather than an empty name.
  EXPECT_TRUE(item(u"function() { 1 }")->getName(context_).isNull());

  const FunctionRef::Ptr concat = item(u"concat#2");
  const RefCountPointer<const ATQNameOrDerived> name = concat->getName(context_);
  ASSERT_TRUE(name.notNull());
  EXPECT_EQ(utf8(name->getURI()), "http://www.w3.org/2005/xpath-functions");
  EXPECT_EQ(utf8(name->getName()), "concat");

  // A type used as a function of one argument: it is named after the type, and its parameter is
  // called arg.
  const FunctionRef::Ptr cast = item(u"xs:integer#1");
  EXPECT_EQ(utf8(cast->getName(context_)->getName()), "integer");
  // Fatal, because the next line reads the first parameter.
  ASSERT_EQ(cast->getNumArgs(), 1u);
  EXPECT_EQ(parameterName(cast, 0), "arg");
  EXPECT_EQ(typeText(cast), "function(xs:anyAtomicType?) as xs:integer?");
}

// Positions count from 1 in partialApply and from 0 in the signature that
// leaves the bound parameter out; every position of three shows both.
TEST_F(FunctionRefImplTest, BindingEachPositionOfThreeLeavesTheOtherTwoInOrder) {
  // Concatenating in declared order makes the place of the bound value visible: binding x at
  // position 2 and calling with 1 and 2 gives 1x2.
  const FunctionRef::Ptr f = item(u"function($a, $b, $c) { concat($a, $b, $c) }");
  const struct {
    unsigned int position;
    const char* first;
    const char* second;
    const char* result;
  } cases[] = {{1, "b", "c", "x12"}, {2, "a", "c", "1x2"}, {3, "a", "b", "12x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    const FunctionRef::Ptr bound = f->partialApply(strings({u"x"}), c.position, context_, nullptr);
    ASSERT_EQ(bound->getNumArgs(), 2u);
    EXPECT_EQ(parameterName(bound, 0), c.first);
    EXPECT_EQ(parameterName(bound, 1), c.second);
    EXPECT_EQ(call(bound, {u"1", u"2"}), c.result);
  }
  // Binding returns a new item; the original still takes three arguments.
  EXPECT_EQ(f->getNumArgs(), 3u);
  EXPECT_EQ(call(f, {u"1", u"2", u"3"}), "123");
}

TEST_F(FunctionRefImplTest, BindingBeyondTheArityIsRefused) {
  const FunctionRef::Ptr f = item(u"function($a, $b) { $a }");
  // Position 3 of a function with two parameters. The message states the position as the arity
  // that would be needed.
  const RaisedError error = raised([&] { f->partialApply(strings({u"x"}), 3, context_, nullptr); });
  EXPECT_EQ(error.operation, "FunctionRefImpl::partialApply");
  EXPECT_EQ(error.reason,
            "The function item argument to fn:partial-apply() must have an arity of at least 3 - found item of type "
            "function(item()*, item()*) as item()* [err:XPTY0004]");
}

// A call looks in the values captured when the item was made, then in its
// arguments, then in the caller's variables; never in the variables of
// the place where the item was made.
TEST_F(FunctionRefImplTest, ACallFindsCapturedValuesFirstAndTheCallersVariablesLast) {
  // The value does not matter; the evaluation is there to set context_.
  evaluate(u"1");
  XPath2MemoryManager* mm = context_->getMemoryManager();
  XQVariable* y = new (mm) XQVariable(nullptr, u"y", mm);
  const FunctionSignature* noParameters = new (mm) FunctionSignature(mm);
  StaticAnalysis capturesY(mm);
  // Tells the item which variables to copy when it is made. The other analysis stays empty, so the
  // same body captures nothing.
  capturesY.variableUsed(nullptr, u"y");
  StaticAnalysis capturesNothing(mm);

  // Runs body with $y set to value in a store layered over the current one. The guard puts the
  // former store back when the lambda returns, so nothing set here remains for the next call.
  auto withY = [&](const char16_t* value, auto body) {
    VarStoreImpl store(mm, context_->getVariableStore());
    store.setVar(nullptr, u"y", strings({value}), ResultBufferImpl::UNLIMITED_COUNT);
    AutoVariableStoreReset scope(context_, &store);
    return body();
  };
  // Both items are made while $y is "made" and share the body y; they differ in the analysis
  // alone.
  const FunctionRef::Ptr captured = withY(u"made", [&] {
    return FunctionRef::Ptr(new FunctionRefImpl(nullptr, nullptr, nullptr, noParameters, y, capturesY, context_));
  });
  const FunctionRef::Ptr uncaptured = withY(u"made", [&] {
    return FunctionRef::Ptr(new FunctionRefImpl(nullptr, nullptr, nullptr, noParameters, y, capturesNothing, context_));
  });
  // The captured value hides the caller's $y. In the next line nothing was captured, there are no
  // arguments, and so the caller's value is found.
  EXPECT_EQ(withY(u"caller", [&] { return call(captured, {}); }), "made");
  EXPECT_EQ(withY(u"caller", [&] { return call(uncaptured, {}); }), "caller");
  capturesY.release();
  capturesNothing.release();
}

}  // namespace
}  // namespace vt
