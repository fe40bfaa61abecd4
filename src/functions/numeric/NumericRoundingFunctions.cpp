// fn:ceiling, fn:floor and fn:round.
#include <vantor/functions/numeric/NumericRoundingFunctions.hpp>

#include <vantor/context/DynamicContext.hpp>

namespace {

using Operation = Numeric::Ptr (Numeric::*)(const DynamicContext*) const;

// Shared body of the three functions, with the rounding itself passed in as a pointer to a member
// of Numeric. A null value gives the empty sequence, and NaN and the infinities come back
// unchanged, so the operation is called only on finite numbers.
Sequence rounded(const Numeric::Ptr& value, Operation operation, DynamicContext* context) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  if (value.isNull()) return Sequence(mm);
  if (value->isNaN() || value->isInfinite()) return Sequence(value, mm);
  return Sequence(((*value).*operation)(context), mm);
}

}  // namespace

// The operation argument is pasted after Numeric:: and must therefore name a const member that
// fits the Operation type.
#define VANTOR_NUMERIC_ROUNDING_FUNCTION(Class, localName, operation)                               \
  VANTOR_BUILT_IN_FUNCTION_BASICS(Class, NumericFunction, localName,                               \
                                  "($arg as xs:anyAtomicType?) as xs:anyAtomicType?")               \
  Sequence Class::createSequence(DynamicContext* context, int) const {                              \
    return rounded(getNumericParam(1, context), &Numeric::operation, context);                      \
  }

// By the XPath definitions, -2.5 gives -2 for ceiling, -3 for floor and -2 for round, which sends
// a tie upwards.
VANTOR_NUMERIC_ROUNDING_FUNCTION(FunctionCeiling, u"ceiling", ceiling)
VANTOR_NUMERIC_ROUNDING_FUNCTION(FunctionFloor, u"floor", floor)
VANTOR_NUMERIC_ROUNDING_FUNCTION(FunctionRound, u"round", round)

#undef VANTOR_NUMERIC_ROUNDING_FUNCTION
