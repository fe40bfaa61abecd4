// Node order: `<<` and `>>` over at most one node on each side.
#include <vantor/operators/OrderComparison.hpp>

// Compares two nodes by document order, with a flag choosing the direction. Operand checks, the
// null answer for an empty operand and the optional boolean type come from the node comparison it
// extends.
const XMLCh OrderComparison::name[] = u"OrderComparison";

OrderComparison::OrderComparison(const VectorOfASTNodes& args, bool testBefore, XPath2MemoryManager* mm)
  : NodeComparison(name, args, mm), testBefore_(testBefore) {}

OrderComparison::~OrderComparison() = default;

ASTNode* OrderComparison::staticTypingImpl(StaticContext* context) {
  typeComparison(context, u"OrderComparison::staticTyping");
  return this;
}

BoolResult OrderComparison::boolResult(DynamicContext* context) const {
  Node::Ptr first;
  Node::Ptr second;
  if (!operands(context, first, second)) return BoolResult::Null;
  // The after test is the before test with the sides exchanged: a >> b asks whether b comes before
  // a.
  return BoolResult(testBefore_ ? first->lessThan(second, context) : second->lessThan(first, context));
}
