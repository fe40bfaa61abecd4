// fn:round-half-to-even.
#include <vantor/functions/numeric/FunctionRoundHalfToEven.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>

// Rounds a number to a given precision, with a tie going to the even neighbour. createSequence
// settles the cases that need no rounding first, then finds the precision and leaves the
// arithmetic to the numeric item. An empty argument gives the empty sequence.
const XMLCh FunctionRoundHalfToEven::name[] = u"round-half-to-even";
const char FunctionRoundHalfToEven::signature[] =
    "($arg as xs:anyAtomicType?, $precision as xs:integer) as xs:anyAtomicType?";

FunctionRoundHalfToEven::FunctionRoundHalfToEven(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : NumericFunction(name, signature, args, mm) {}

FunctionRoundHalfToEven::~FunctionRoundHalfToEven() = default;

Sequence FunctionRoundHalfToEven::createSequence(DynamicContext* context, int) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  const Numeric::Ptr value = getNumericParam(1, context);
  if (value.isNull()) return Sequence(mm);
  // NaN and the infinities have no digits to round and are returned as they are, without
  // evaluating the precision argument.
  if (value->isNaN() || value->isInfinite()) return Sequence(value, mm);
  Numeric::Ptr precision;
  if (getNumArgs() > 1) {
    // The conversion to xs:integer guarantees exactly one integer.
    precision = static_cast<const Numeric*>(getParamNumber(2, context)->next(context).get());
  } else {
    // Precision 0 rounds to a whole number: 2.5 gives 2 and 3.5 gives 4.
    precision = context->getItemFactory()->createInteger(0, context);
  }
  return Sequence(value->roundHalfToEven(precision, context), mm);
}
