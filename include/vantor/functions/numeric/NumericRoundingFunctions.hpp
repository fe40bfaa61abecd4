// fn:ceiling, fn:floor and fn:round: one class each, differing only in name and operation.
#pragma once

#include <vantor/functions/BuiltInFunctionClass.hpp>
#include <vantor/functions/NumericFunction.hpp>

/// The result keeps the argument's numeric type; NaN and the infinities
/// come back as the very item that came in, the empty sequence as itself.
#define VANTOR_NUMERIC_ROUNDING_FUNCTION(Class) \
  VANTOR_BUILT_IN_FUNCTION_CLASS(Class, NumericFunction, 1, 1, Sequence createSequence(DynamicContext* context, int flags) const override;)

VANTOR_NUMERIC_ROUNDING_FUNCTION(FunctionCeiling)
VANTOR_NUMERIC_ROUNDING_FUNCTION(FunctionFloor)
/// Halves go up: round(-2.5) is -2.
VANTOR_NUMERIC_ROUNDING_FUNCTION(FunctionRound)

#undef VANTOR_NUMERIC_ROUNDING_FUNCTION
