// fn:empty.
#include <vantor/functions/sequence/FunctionEmpty.hpp>

#include "UnorderedArguments.hpp"
#include "functions/LiteralFolding.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/BoolResult.hpp>

// Tells whether a sequence has no items. Static typing folds the call to a literal when the
// argument's cardinality already decides it; otherwise boolResult pulls one item and createResult
// wraps its answer as a boolean item.
const XMLCh FunctionEmpty::name[] = u"empty";
const char FunctionEmpty::signature[] = "($arg as item()*) as xs:boolean";

FunctionEmpty::FunctionEmpty(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionEmpty::~FunctionEmpty() = default;

ASTNode* FunctionEmpty::staticResolution(StaticContext* context) {
  resolveArgumentsUnordered(*this, context);
  return this;
}

ASTNode* FunctionEmpty::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  calculateSRCForArguments(context, false);
  if (context == nullptr) return this;
  const StaticAnalysis& argument = getArguments()[0]->getStaticAnalysis();
  const StaticType& type = argument.getStaticType();
  // A maximum of 0 folds to true and a minimum of 1 or more to false. A cardinality such as 0 to 5
  // leaves both open, so the call stays.
  if (!isFoldable(argument) || (type.getMin() == 0 && type.getMax() != 0)) return this;
  ASTNode* literal = foldedBoolean(type.getMax() == 0, context, this);
  // Comes after the folding, which still reads this node.
  release();
  return literal;
}

BoolResult FunctionEmpty::boolResult(DynamicContext* context) const {
  return getParamNumber(1, context)->next(context).isNull() ? BoolResult::True : BoolResult::False;
}

Result FunctionEmpty::createResult(DynamicContext* context, int) const {
  return Result(context->getItemFactory()->createBoolean(boolResult(context), context));
}
