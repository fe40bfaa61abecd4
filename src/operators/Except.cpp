// Except: the first operand without the nodes of the second.
#include <vantor/operators/Except.hpp>

// Computes except by having filterFirstBySecond drop the matching nodes, and narrows the static
// cardinality to fit.
const XMLCh Except::name[] = u"Except";

Except::Except(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : NodeSetOperator(name, args, /*locateWrappers=*/true, mm) {}

Except::~Except() = default;

ASTNode* Except::staticTypingImpl(StaticContext*) {
  const StaticType first = getArgument(0)->getStaticAnalysis().getStaticType();
  const unsigned int secondMax = getArgument(1)->getStaticAnalysis().getStaticType().getMax();
  StaticType& type = copyFirstAddSecond(u"Except::staticTyping");
  // Each node of the second operand can remove at most one from the first: at least 5 less at most
  // 2 leaves at least 3. The test keeps the unsigned subtraction from wrapping.
  const unsigned int min = secondMax < first.getMin() ? first.getMin() - secondMax : 0;
  type.setCardinality(min, first.getMax());
  return this;
}

Result Except::createResult(DynamicContext* context, int) const {
  return filterFirstBySecond(context, /*keep=*/false);
}
