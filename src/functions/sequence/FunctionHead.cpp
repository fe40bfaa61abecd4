// fn:head.
#include <vantor/functions/sequence/FunctionHead.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>

// Returns the first item of a sequence by pulling its argument once, so later items are never
// asked for; an empty argument gives an empty result.
const XMLCh FunctionHead::name[] = u"head";
const char FunctionHead::signature[] = "($target as item()*) as item()?";

FunctionHead::FunctionHead(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionHead::~FunctionHead() = default;

ASTNode* FunctionHead::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  calculateSRCForArguments(context, false);
  StaticType& type = staticAnalysis_.getStaticType();
  type = getArguments()[0]->getStaticAnalysis().getStaticType();
  // Clamps both bounds to one: 3 to 5 items become exactly 1, 0 to 5 become 0 to 1, and an
  // argument known to be empty stays empty.
  type.setCardinality(type.getMin() >= 1 ? 1 : 0, type.getMax() >= 1 ? 1 : 0);
  return this;
}

Result FunctionHead::createResult(DynamicContext* context, int) const {
  return Result(getParamNumber(1, context)->next(context));
}
