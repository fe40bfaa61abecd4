// math:power.
#include <vantor/functions/math/FunctionPower.hpp>

// Raises its first argument to the power of its second by handing both to Numeric::power; if
// either is empty, the result is empty.
const XMLCh FunctionPower::name[] = u"power";
const char FunctionPower::signature[] =
    "($arg1 as xs:anyAtomicType?, $arg2 as xs:anyAtomicType?) as xs:anyAtomicType?";

FunctionPower::FunctionPower(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : EXSLTMathFunction(name, signature, args, mm) {}

FunctionPower::~FunctionPower() = default;

Result FunctionPower::createResult(DynamicContext* context, int) const {
  const Numeric::Ptr base = getNumericParam(1, context);
  if (base.isNull()) return Result();
  // Fetched after the base has been tested, so an empty base returns without asking for the second
  // argument.
  const Numeric::Ptr exponent = getNumericParam(2, context);
  if (exponent.isNull()) return Result();
  return Result(base->power(exponent, context));
}
