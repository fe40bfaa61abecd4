// The logical and: effective boolean values, left to right, stopping at the first false one.
#include <vantor/operators/And.hpp>

#include <vantor/ast/XQEffectiveBooleanValue.hpp>

// Wraps the operands so that they yield effective boolean values, then evaluates them in order
// until one decides the result. createResult() goes through boolResult(), so both ways of asking
// share the same short cut.
const XMLCh And::name[] = u"And";

And::And(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : XQOperator(name, args, mm) {}

And::~And() = default;

ASTNode* And::resolveOperator(StaticContext* context) {
  resolveOperands(context, [this](ASTNode* operand) { return wrapAtOperator<XQEffectiveBooleanValue>(operand); });
  return this;
}

ASTNode* And::staticTypingImpl(StaticContext* context) {
  addOperandAnalyses(context, u"And::staticTyping", /*markImplicitTimezone=*/false);
  staticAnalysis_.getStaticType() = StaticType(StaticType::BOOLEAN_TYPE);
  return this;
}

Result And::createResult(DynamicContext* context, int) const {
  return boolResultAsResult(context);
}

BoolResult And::boolResult(DynamicContext* context) const {
  for (const ASTNode* operand : _args) {
    // A Null result counts as not true and ends the loop too; later operands are then not
    // evaluated.
    if (operand->boolResult(context) != BoolResult::True) return BoolResult::False;
  }
  return BoolResult::True;
}
