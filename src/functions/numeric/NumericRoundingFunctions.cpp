// fn:ceiling, fn:floor and fn:round.
#include <vantor/functions/numeric/NumericRoundingFunctions.hpp>

#include <vantor/context/DynamicContext.hpp>

namespace {

using Operation = Numeric::Ptr (Numeric::*)(const DynamicContext*) const;

Sequence rounded(const Numeric::Ptr& value, Operation operation, DynamicContext* context) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  if (value.isNull()) return Sequence(mm);
  if (value->isNaN() || value->isInfinite()) return Sequence(value, mm);
  return Sequence(((*value).*operation)(context), mm);
}

}  // namespace

#define VANTOR_NUMERIC_ROUNDING_FUNCTION(Class, localName, operation)                               \
  const XMLCh Class::name[] = localName;                                                            \
  const char Class::signature[] = "($arg as xs:anyAtomicType?) as xs:anyAtomicType?";               \
  Class::Class(const VectorOfASTNodes& args, XPath2MemoryManager* mm)                               \
    : NumericFunction(name, signature, args, mm) {}                                                 \
  Class::~Class() = default;                                                                        \
  Sequence Class::createSequence(DynamicContext* context, int) const {                              \
    return rounded(getNumericParam(1, context), &Numeric::operation, context);                      \
  }

VANTOR_NUMERIC_ROUNDING_FUNCTION(FunctionCeiling, u"ceiling", ceiling)
VANTOR_NUMERIC_ROUNDING_FUNCTION(FunctionFloor, u"floor", floor)
VANTOR_NUMERIC_ROUNDING_FUNCTION(FunctionRound, u"round", round)

#undef VANTOR_NUMERIC_ROUNDING_FUNCTION
