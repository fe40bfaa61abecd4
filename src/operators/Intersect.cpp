// Intersect: the first operand filtered by membership in the second.
#include <vantor/operators/Intersect.hpp>

// Computes intersect by having filterFirstBySecond keep the matching nodes, and narrows the static
// type to node kinds both operands allow.
const XMLCh Intersect::name[] = u"intersect";

Intersect::Intersect(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : NodeSetOperator(name, args, /*locateWrappers=*/true, mm) {}

Intersect::~Intersect() = default;

ASTNode* Intersect::staticTypingImpl(StaticContext*) {
  StaticType& type = copyFirstAddSecond(u"Intersect::staticTyping");
  type.typeNodeIntersect(getArgument(1)->getStaticAnalysis().getStaticType());
  // The minimum falls to 0, as the operands may share no node; the maximum stays.
  type.multiply(0, 1);
  return this;
}

Result Intersect::createResult(DynamicContext* context, int) const {
  return filterFirstBySecond(context, /*keep=*/true);
}
