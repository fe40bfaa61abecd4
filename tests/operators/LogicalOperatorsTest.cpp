// And and Or: effective boolean values left to right, short circuit over any
// number of operands, the boolean result, and the operand list they share
// with every operator.
#include <vantor/ast/XQEffectiveBooleanValue.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/operators/And.hpp>
#include <vantor/operators/Or.hpp>

#include "OperatorTest.hpp"

#include <xercesc/util/XMLString.hpp>

namespace vt {
namespace {

class LogicalOperatorsTest : public OperatorTest {
protected:
  /// One operand per letter: t true, f false, e (), 0 the integer 0, a the
  /// string "a", p the sequence (1, 2), x an expression that raises FOER0000.
  std::vector<ASTNode*> operands(const char* letters) {
    std::vector<ASTNode*> out;
    for (const char* c = letters; *c != 0; ++c) out.push_back(operand(*c));
    return out;
  }

  ASTNode* operand(char letter) {
    switch (letter) {
      case 't':
        return build.boolean(true);
      case 'f':
        return build.boolean(false);
      case 'e':
        return build.sequence();
      case '0':
        return build.integer("0");
      case 'a':
        return build.string("a");
      case 'p':
        return build.sequence({build.integer("1"), build.integer("2")});
      default:
        return build.throwing();
    }
  }

  ASTNode* logical(bool isAnd, const char* letters) {
    if (isAnd) return op<And>(operands(letters));
    return op<Or>(operands(letters));
  }
};

struct LogicalCase {
  bool isAnd;
  const char* operands;
  const char* expected;  // "true", "false", or the code of the error raised
};

const LogicalCase logicalCases[] = {
    // The deciding operand stops the evaluation: the raising operand is never reached.
    {true, "fx", "false"},
    {false, "tx", "true"},
    {true, "tfx", "false"},
    {false, "fftx", "true"},
    // Until it is decided, every operand is evaluated, in order.
    {true, "ttx", "FOER0000"},
    {false, "ffx", "FOER0000"},
    {true, "xf", "FOER0000"},
    {true, "ttt", "true"},
    {false, "fff", "false"},
    // Effective boolean values of other operands.
    {true, "e0", "false"},
    {true, "at", "true"},
    {false, "0a", "true"},
    {false, "ee", "false"},
    {true, "pt", "FORG0006"},
    {false, "fp", "FORG0006"},
};

TEST_F(LogicalOperatorsTest, ShortCircuitOverAnyNumberOfOperands) {
  for (const LogicalCase& c : logicalCases) {
    SCOPED_TRACE(std::string(c.isAnd ? "and " : "or ") + c.operands);
    const std::string expected = c.expected;
    if (expected == "true" || expected == "false") {
      ASTNode* node = build.compile(logical(c.isAnd, c.operands));
      EXPECT_EQ(answer(node), expected);
      EXPECT_EQ(evalTyped(node), Texts{"boolean:" + expected});
    } else {
      // (1, 2) has no effective boolean value, which typing already knows.
      EXPECT_EQ(errorCode([&] { build.compile(logical(c.isAnd, c.operands))->createResult(dynamic.get(), 0); }),
                expected);
    }
  }
}

TEST_F(LogicalOperatorsTest, OperandsAreEvaluatedOnceEachFromTheLeft) {
  int first = 0, second = 0, third = 0;
  const StaticType boolean(StaticType::BOOLEAN_TYPE);
  And* node = op<And>({build.items({factory()->createBoolean(true, dynamic.get())}, &first, boolean),
                       build.items({factory()->createBoolean(false, dynamic.get())}, &second, boolean)});
  // The parser appends the next operand of a chain to the node it has.
  node->addArgument(build.items({factory()->createBoolean(true, dynamic.get())}, &third, boolean));
  ASTNode* compiled = build.compile(node);
  EXPECT_EQ(answer(compiled), "false");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(third, 0);
}

TEST_F(LogicalOperatorsTest, ResolutionWrapsEveryOperandInAnEffectiveBooleanValueAtTheOperator) {
  build.at(4, 9);
  Or* node = op<Or>(operands("tfa"));
  ASSERT_EQ(build.resolve(node), node);
  ASSERT_EQ(node->getNumArgs(), 3u);
  for (const ASTNode* operand : node->getArguments()) {
    EXPECT_TRUE(XQEffectiveBooleanValue::isInstance(operand));
    EXPECT_EQ(operand->getLine(), 4u);
    EXPECT_EQ(operand->getColumn(), 9u);
  }
}

TEST_F(LogicalOperatorsTest, StaticTypeIsOneBooleanWhateverTheOperands) {
  TestExpression* usesFocus = build.items({});
  usesFocus->analysis().contextItemUsed(true);
  for (bool isAnd : {true, false}) {
    ASTNode* node = build.compile(isAnd ? static_cast<ASTNode*>(op<And>({build.sequence(), usesFocus}))
                                        : static_cast<ASTNode*>(op<Or>({build.sequence(), usesFocus})));
    const StaticType& type = node->getStaticAnalysis().getStaticType();
    EXPECT_EQ(type.getFlags(), StaticType::BOOLEAN_TYPE);
    EXPECT_EQ(type.getMin(), 1u);
    EXPECT_EQ(type.getMax(), 1u);
    EXPECT_TRUE(node->getStaticAnalysis().isContextItemUsed());
  }
}

TEST_F(LogicalOperatorsTest, AnUpdatingOperandIsAStaticError) {
  for (bool isAnd : {true, false}) {
    TestExpression* updating = build.items({});
    updating->analysis().updating(true);
    build.at(2, 5);
    XQOperator* node = isAnd ? static_cast<XQOperator*>(op<And>({build.boolean(true), updating}))
                             : static_cast<XQOperator*>(op<Or>({build.boolean(true), updating}));
    // Typed as it stands, without the wrappers of resolution, the operator's own check answers.
    const RaisedError error = raised([&] { build.type(node); });
    EXPECT_EQ(error.code, "XUST0001");
    EXPECT_EQ(error.operation, isAnd ? "And::staticTyping" : "Or::staticTyping");
    EXPECT_EQ(error.line, 2u);
    EXPECT_EQ(error.column, 5u);
  }
}

TEST_F(LogicalOperatorsTest, OperandListAndOperatorName) {
  And* node = op<And>(operands("tf"));
  EXPECT_EQ(node->getOperatorName(), And::name);
  EXPECT_EQ(utf8(node->getOperatorName()), "And");
  EXPECT_EQ(utf8(op<Or>(operands("tf"))->getOperatorName()), "Or");
  EXPECT_TRUE(XQOperator::isInstance(node));
  EXPECT_EQ(node->getType(), ASTNode::OPERATOR);

  ASTNode* second = node->getArgument(1);
  node->removeArgument(0);
  ASSERT_EQ(node->getNumArgs(), 1u);
  EXPECT_EQ(node->getArgument(0), second);
  ASTNode* replacement = build.boolean(true);
  node->setArgument(0, replacement);
  EXPECT_EQ(node->getArguments().front(), replacement);
}

}  // namespace
}  // namespace vt
