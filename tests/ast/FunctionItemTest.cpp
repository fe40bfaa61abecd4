// Function item expressions: their static types and free variables, the
// shapes static resolution leaves, and the conversion functions of coercions.
#include <vantor/ast/XQFunctionCoercion.hpp>
#include <vantor/ast/XQFunctionConversion.hpp>
#include <vantor/ast/XQFunctionDeref.hpp>
#include <vantor/ast/XQInlineFunction.hpp>
#include <vantor/ast/XQPartialApply.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/functions/FunctionSignature.hpp>

#include "ExpressionTest.hpp"

#include <memory>

namespace vt {
namespace {

// Builds function item expressions by hand, compiles or resolves them, and checks the static type,
// free variables and node kind that remain, evaluating only where the value matters. The fixture's
// one piece of state is an optional declaration of $y in the context's variable type store. Its
// analysis is a member, so it outlives the scope, which the destructor's body removes before
// members are destroyed.
class FunctionItemTest : public ExpressionTest {
protected:
  ~FunctionItemTest() override {
    if (declared_) context.getVariableTypeStore()->removeScope();
  }
  /// Declares $y, one xs:string, in a scope of its own.
  void declareY() {
    // Call this at most once per test: a second call would free the first analysis and push
    // another scope, while the destructor removes one.
    y_.reset(new StaticAnalysis(context.getMemoryManager()));
    y_->getStaticType() = StaticType(StaticType::STRING_TYPE, 1, 1);
    context.getVariableTypeStore()->addLogicalBlockScope();
    context.getVariableTypeStore()->declareVar(nullptr, u"y", *y_);
    declared_ = true;
  }
  static const StaticType& typeOf(const ASTNode* node) { return node->getStaticAnalysis().getStaticType(); }

private:
  std::unique_ptr<StaticAnalysis> y_;
  bool declared_ = false;
};

TEST_F(FunctionItemTest, AnInlineFunctionIsOneFunctionOfItsArityUsingOnlyItsFreeVariables) {
  declareY();
  // The body returns $a and $y. The parameter list binds $a, so $y is the one variable that must
  // come from outside.
  ASTNode* node =
      build.compile(build.inlineFunction({"a", "b"}, build.sequence({build.variable("a"), build.variable("y")})));
  const StaticType& type = typeOf(node);
  EXPECT_EQ(type.getFlags(), StaticType::FUNCTION_TYPE);
  // The count is that of the function item itself, exactly one, although calling it would return
  // two items.
  EXPECT_EQ(type.getMin(), 1u);
  EXPECT_EQ(type.getMax(), 1u);
  EXPECT_EQ(type.getMinArgs(), 2u);
  EXPECT_EQ(type.getMaxArgs(), 2u);
  ASSERT_NE(type.getReturnType(), nullptr);
  // The parameters are any items as far as the instance knows.
  EXPECT_EQ(type.getReturnType()->getFlags(), StaticType::ITEM_TYPE);
  const StaticAnalysis& analysis = node->getStaticAnalysis();
  EXPECT_TRUE(analysis.isVariableUsed(nullptr, u"y"));
  EXPECT_FALSE(analysis.isVariableUsed(nullptr, u"a"));
  EXPECT_FALSE(analysis.areContextFlagsUsed());
}

TEST_F(FunctionItemTest, TheBodySeesNoContextItemWhereverTheFunctionIsMade) {
  // An outer context item is declared so that the error can come only from the body having no
  // focus of its own.
  context.setContextItemType(StaticType(StaticType::ELEMENT_TYPE, 1, 1));
  EXPECT_EQ(errorCode([&] { build.compile(build.inlineFunction({}, build.contextItem())); }), "XPDY0002");
}

TEST_F(FunctionItemTest, PartialApplicationLowersTheArityAndPlaceholdersAloneGiveTheFunction) {
  // A null argument stands for a placeholder. One of concat's three arguments is fixed, so the
  // arity left is 3 - 1 = 2.
  ASTNode* partial =
      build.compile(build.partialApply(build.functionRef("concat", 3), {build.string("a"), nullptr, nullptr}));
  ASSERT_EQ(partial->getType(), ASTNode::PARTIAL_APPLY);
  EXPECT_EQ(typeOf(partial).getMinArgs(), 2u);
  EXPECT_EQ(typeOf(partial).getMaxArgs(), 2u);
  ASSERT_NE(typeOf(partial).getReturnType(), nullptr);
  EXPECT_EQ(typeOf(partial).getReturnType()->getFlags(), StaticType::STRING_TYPE);

  // With no argument fixed there is nothing to apply, so no partial application node remains.
  ASTNode* same = build.compile(build.partialApply(build.functionRef("concat", 2), {nullptr, nullptr}));
  EXPECT_EQ(same->getType(), ASTNode::INLINE_FUNCTION);
  EXPECT_EQ(eval(build.compile(build.dynamicCall(same, {build.string("x"), build.string("y")}))), Texts{"xy"});
}

TEST_F(FunctionItemTest, ADynamicCallHasTheReturnTypeOfWhatItCalls) {
  ASTNode* typed = build.compile(build.dynamicCall(build.functionRef("string-length", 1), {build.string("abc")}));
  EXPECT_EQ(typeText(typed), "xs:decimal");  // the static type of xs:integer
  EXPECT_EQ(eval(typed), Texts{"3"});
  // A callee typed as a function without a signature says nothing about its result, so the call is
  // typed as any number of items.
  ASTNode* untyped = build.compile(build.dynamicCall(build.ofType(StaticType(StaticType::FUNCTION_TYPE)), {}));
  EXPECT_EQ(typeOf(untyped).getFlags(), StaticType::ITEM_TYPE);
  EXPECT_EQ(typeOf(untyped).getMax(), StaticType::UNLIMITED);
}

// Two coercions in one expression must not share the parameter names of
// their conversion functions.
TEST_F(FunctionItemTest, EachCoercionNamesItsParametersAfresh) {
  // Each call builds a fresh coercion to function(xs:integer) as xs:integer and returns the name
  // of the conversion function's first parameter.
  auto coerced = [&] {
    SequenceType* test =
        build.functionType({build.atomicType("integer", SequenceType::OCCURS_ONCE)},
                           build.atomicType("integer", SequenceType::OCCURS_ONCE), SequenceType::OCCURS_ONCE);
    XQFunctionCoercion* node = astCast<XQFunctionCoercion>(build.resolve(
        new (build.mm()) XQFunctionCoercion(build.ofType(StaticType(StaticType::FUNCTION_TYPE)), test, build.mm())));
    const XQInlineFunction* conversion = astCast<XQInlineFunction>(node->getFuncConvert());
    return utf8((*conversion->getSignature()->getArgSpecs())[0]->getName());
  };
  const std::string first = coerced();
  // No XQuery variable name can begin with '#', so a generated name cannot capture one written in
  // a query.
  EXPECT_EQ(first.front(), '#');
  EXPECT_NE(coerced(), first);
}

TEST_F(FunctionItemTest, ADeferredConversionBecomesTheConversionChain) {
  ASTNode* node = build.resolve(new (build.mm()) XQFunctionConversion(
      build.string("1"), build.atomicType("integer", SequenceType::OCCURS_ONCE), build.mm()));
  ASSERT_EQ(node->getType(), ASTNode::TREAT_AS);
  // The value is an xs:string, not untyped, so the conversion does not cast it to a number even
  // though its text is "1".
  EXPECT_EQ(errorCode([&] { eval(build.type(node)); }), "XPTY0004");
}

}  // namespace
}  // namespace vt
