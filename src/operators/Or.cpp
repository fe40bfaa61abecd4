// The logical or: effective boolean values, left to right, stopping at the first true one.
#include <vantor/operators/Or.hpp>

#include <vantor/ast/XQEffectiveBooleanValue.hpp>

// Computes a logical or over a list of operands. Resolution wraps each operand so that it delivers
// its effective boolean value, which evaluation then asks for directly. Operands after the first
// true one are not evaluated, so an error they would raise does not appear. If none is true the
// answer is false, which is why the static type is exactly one boolean.
const XMLCh Or::name[] = u"Or";

Or::Or(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : XQOperator(name, args, mm) {}

Or::~Or() = default;

ASTNode* Or::resolveOperator(StaticContext* context) {
  resolveOperands(context, [this](ASTNode* operand) { return wrapAtOperator<XQEffectiveBooleanValue>(operand); });
  return this;
}

ASTNode* Or::staticTypingImpl(StaticContext* context) {
  addOperandAnalyses(context, u"Or::staticTyping", /*markImplicitTimezone=*/false);
  staticAnalysis_.getStaticType() = StaticType(StaticType::BOOLEAN_TYPE);
  return this;
}

Result Or::createResult(DynamicContext* context, int) const {
  return boolResultAsResult(context);
}

BoolResult Or::boolResult(DynamicContext* context) const {
  for (const ASTNode* operand : _args) {
    if (operand->boolResult(context) == BoolResult::True) return BoolResult::True;
  }
  return BoolResult::False;
}
