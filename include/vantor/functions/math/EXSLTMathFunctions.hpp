// The EXSLT math functions of one number: math:acos, asin, atan, cos, exp, log, sin, sqrt and tan,
// one class each, differing only in name and operation.
#pragma once

#include <vantor/functions/BuiltInFunctionClass.hpp>
#include <vantor/functions/EXSLTMathFunction.hpp>

/// The result keeps the argument's numeric family: a decimal (or integer)
/// gives a decimal, a float a float, a double a double. Out-of-domain
/// arguments give what the numeric type gives (0 for decimals, NaN for
/// doubles and floats). The empty sequence gives the empty sequence.
#define VANTOR_EXSLT_MATH_FUNCTION(Class) \
  VANTOR_BUILT_IN_FUNCTION_CLASS(Class, EXSLTMathFunction, 1, 1, Result createResult(DynamicContext* context, int flags) const override;)

VANTOR_EXSLT_MATH_FUNCTION(FunctionAcos)
VANTOR_EXSLT_MATH_FUNCTION(FunctionAsin)
VANTOR_EXSLT_MATH_FUNCTION(FunctionAtan)
VANTOR_EXSLT_MATH_FUNCTION(FunctionCos)
VANTOR_EXSLT_MATH_FUNCTION(FunctionExp)
/// The natural logarithm.
VANTOR_EXSLT_MATH_FUNCTION(FunctionLog)
VANTOR_EXSLT_MATH_FUNCTION(FunctionSin)
VANTOR_EXSLT_MATH_FUNCTION(FunctionSqrt)
VANTOR_EXSLT_MATH_FUNCTION(FunctionTan)

#undef VANTOR_EXSLT_MATH_FUNCTION
