// fn:compare.
#include <vantor/functions/string/FunctionCompare.hpp>

#include "CollationArguments.hpp"

#include <vantor/context/Collation.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>

// Compares two strings under the collation named by the third argument, or the default one, and
// returns the collation's answer as an integer. Either comparand being empty makes the result
// empty.
const XMLCh FunctionCompare::name[] = u"compare";
const char FunctionCompare::signature[] =
    "($comparand1 as xs:string?, $comparand2 as xs:string?, $collation as xs:string) as xs:integer?";

namespace {

const XMLCh operation[] = u"FunctionCompare::createSequence";

}  // namespace

FunctionCompare::FunctionCompare(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionCompare::~FunctionCompare() = default;

Sequence FunctionCompare::createSequence(DynamicContext* context, int) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  const Item::Ptr first = getParamNumber(1, context)->next(context);
  const Item::Ptr second = getParamNumber(2, context)->next(context);
  // Comes before the collation is looked up, so an unknown collation goes unreported when a
  // comparand is empty. The substring functions do it the other way round.
  if (first.isNull() || second.isNull()) return Sequence(mm);
  const Collation* collation = getNumArgs() > 2
                                   ? collationArgument(this, 3, context, operation,
                                                       u"Invalid argument to compare function [err:FOCH0002]")
                                   : defaultCollation(this, context, operation);
  // The number is passed on as the collation gives it, without being reduced to -1, 0 or 1 here.
  const int order = collation->compare(first->asString(context), second->asString(context));
  return Sequence(context->getItemFactory()->createInteger(order, context), mm);
}
