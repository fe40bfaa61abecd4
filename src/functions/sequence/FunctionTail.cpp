// fn:tail.
#include <vantor/functions/sequence/FunctionTail.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>

// Passes on its argument's items without the first, by skipping one item on the argument's own
// result instead of copying the rest.
const XMLCh FunctionTail::name[] = u"tail";
const char FunctionTail::signature[] = "($target as item()*) as item()*";

FunctionTail::FunctionTail(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionTail::~FunctionTail() = default;

ASTNode* FunctionTail::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  calculateSRCForArguments(context, false);
  StaticType& type = staticAnalysis_.getStaticType();
  type = getArguments()[0]->getStaticAnalysis().getStaticType();
  const unsigned int max = type.getMax();
  // Both bounds drop by one, so 3 to 5 items become 2 to 4. Zero stays zero because the unsigned
  // value would wrap, and UNLIMITED stays because it is no count.
  type.setCardinality(type.getMin() > 0 ? type.getMin() - 1 : 0,
                      max == 0 || max == StaticType::UNLIMITED ? max : max - 1);
  return this;
}

Result FunctionTail::createResult(DynamicContext* context, int) const {
  Result rest = getParamNumber(1, context);
  rest->skip(1, context);
  return rest;
}
