// fn:unordered.
#include <vantor/functions/sequence/FunctionUnordered.hpp>

#include "UnorderedArguments.hpp"

#include <vantor/context/DynamicContext.hpp>

// Hands back its argument's result untouched at run time. Its effect lies in static resolution,
// where the argument is resolved with node order declared irrelevant.
const XMLCh FunctionUnordered::name[] = u"unordered";
const char FunctionUnordered::signature[] = "($sourceSeq as item()*) as item()*";

FunctionUnordered::FunctionUnordered(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionUnordered::~FunctionUnordered() = default;

ASTNode* FunctionUnordered::staticResolution(StaticContext* context) {
  // Replaces the plain argument resolution, so paths in the argument can do without a sort.
  resolveArgumentsUnordered(*this, context);
  return this;
}

ASTNode* FunctionUnordered::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  calculateSRCForArguments(context, false);
  // No item is added or dropped, so type and cardinality carry over.
  staticAnalysis_.getStaticType() = getArguments()[0]->getStaticAnalysis().getStaticType();
  return this;
}

Result FunctionUnordered::createResult(DynamicContext* context, int) const {
  return getParamNumber(1, context);
}
