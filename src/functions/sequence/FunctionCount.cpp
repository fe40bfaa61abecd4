// fn:count.
#include <vantor/functions/sequence/FunctionCount.hpp>

#include "UnorderedArguments.hpp"
#include "functions/LiteralFolding.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/InterruptCounter.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/functions/sequence/FunctionRange.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/utils/MAPM.hpp>

// Counts the items of a sequence, with as little evaluation as possible. Static typing replaces
// the call with a literal when the argument is foldable and its cardinality is fixed; at run time
// a range is asked for its length, and only other arguments are pulled item by item.
const XMLCh FunctionCount::name[] = u"count";
const char FunctionCount::signature[] = "($arg as item()*) as xs:integer";

FunctionCount::FunctionCount(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionCount::~FunctionCount() = default;

ASTNode* FunctionCount::staticResolution(StaticContext* context) {
  resolveArgumentsUnordered(*this, context);
  return this;
}

ASTNode* FunctionCount::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  calculateSRCForArguments(context, false);
  if (context == nullptr) return this;
  const StaticAnalysis& argument = getArguments()[0]->getStaticAnalysis();
  const StaticType& type = argument.getStaticType();
  // A cardinality of exactly 3 folds to the literal 3, while 1 to 3 items must be counted at run
  // time.
  if (!isFoldable(argument) || type.getMin() != type.getMax()) return this;
  ASTNode* literal = foldedInteger(type.getMin(), context, this);
  if (literal == nullptr) return this;
  // The node is released only once the literal exists, because building it still uses this node,
  // and a null literal means the call stays.
  release();
  return literal;
}

Sequence FunctionCount::createSequence(DynamicContext* context, int) const {
  // A range knows its length from its ends, however long it is.
  if (const FunctionRange* range = FunctionRange::asRange(getArguments()[0]))
    return Sequence(context->getItemFactory()->createInteger(range->length(context), context),
                    context->getMemoryManager());
  Result items = getParamNumber(1, context);
  long long count = 0;
  InterruptCounter interrupt(context);
  while (items->next(context).notNull()) {
    ++count;
    interrupt.step();
  }
  return Sequence(context->getItemFactory()->createInteger(MAPM(count), context), context->getMemoryManager());
}
