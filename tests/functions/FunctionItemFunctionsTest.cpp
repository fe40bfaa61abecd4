// fn:function-arity and fn:function-name over function items, and the
// folding of the arity where the static type tells it.
#include <vantor/ast/StaticType.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>

#include "functions/FunctionTest.hpp"
#include "support/TestItems.hpp"

#include <string>

namespace vt {
namespace {

/// A function item with a given arity and name (null for an anonymous one).
class NamedFunction : public SignatureOnlyFunction {
public:
  NamedFunction(unsigned int arity, const ATQNameOrDerived::Ptr& name)
    : SignatureOnlyFunction(nullptr), arity_(arity), name_(name) {}

  RefCountPointer<const ATQNameOrDerived> getName(const DynamicContext*) const override { return name_; }
  unsigned int getNumArgs() const override { return arity_; }

private:
  unsigned int arity_;
  ATQNameOrDerived::Ptr name_;
};

class FunctionItemFunctionsTest : public FunctionTest {
protected:
  FunctionItemFunctionsTest() : FunctionTest(level3) {}

  Item::Ptr function(unsigned int arity, const XMLCh* localName = nullptr) {
    ATQNameOrDerived::Ptr name;
    if (localName != nullptr) name = factory()->createQName(u"urn:f", u"f", localName, dynamic.get());
    return Item::Ptr(new NamedFunction(arity, name));
  }
  /// A function type of `minArgs` to `maxArgs` arguments returning item()*, exactly one.
  StaticType functionType(unsigned int minArgs, unsigned int maxArgs) {
    const StaticType anything(StaticType::ITEM_TYPE, 0, StaticType::UNLIMITED);
    return StaticType(build.mm(), minArgs, maxArgs, anything, 1, 1);
  }
};

TEST_F(FunctionItemFunctionsTest, ArityIsALiteralWhenTheStaticTypeFixesIt) {
  // The argument raises if evaluated: a folded call never evaluates it.
  ASTNode* folded = compiled("function-arity", {build.ofType(functionType(2, 2))});
  EXPECT_NE(folded->getType(), ASTNode::FUNCTION);
  EXPECT_EQ(eval(folded), Texts{"2"});

  const struct {
    const char* label;
    StaticType type;
  } unfolded[] = {
      {"a range of arities", functionType(1, 3)},
      {"no return type", StaticType(StaticType::FUNCTION_TYPE, 1, 1)},
  };
  for (const auto& c : unfolded) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(compiled("function-arity", {build.ofType(c.type)})->getType(), ASTNode::FUNCTION);
  }
  TestExpression* readsDocuments = build.ofType(functionType(2, 2));
  readsDocuments->analysis().availableDocumentsUsed(true);
  EXPECT_EQ(compiled("function-arity", {readsDocuments})->getType(), ASTNode::FUNCTION);
}

TEST_F(FunctionItemFunctionsTest, ArityAndNameOfAFunctionItem) {
  EXPECT_EQ(evalCall("function-arity", {build.items({function(3)})}), Texts{"3"});
  EXPECT_EQ(evalCall("function-arity", {build.items({function(0)})}), Texts{"0"});
  EXPECT_EQ(evalCall("function-name", {build.items({function(1, u"g")})}), Texts{"f:g"});
  EXPECT_EQ(evalCall("function-name", {build.items({function(1)})}), Texts{});
  EXPECT_EQ(errorCode([&] { evalCall("function-arity", {integers({"1"})}); }), "XPTY0004");
  EXPECT_EQ(errorCode([&] { evalCall("function-name", {build.sequence()}); }), "XPTY0004");
}

}  // namespace
}  // namespace vt
