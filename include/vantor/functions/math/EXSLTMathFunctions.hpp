// The EXSLT math functions of one number: math:acos, asin, atan, cos, exp, log, sin, sqrt and tan,
// one class each, differing only in name and operation.
#pragma once

#include <vantor/functions/EXSLTMathFunction.hpp>

/// The result keeps the argument's numeric family: a decimal (or integer)
/// gives a decimal, a float a float, a double a double. Out-of-domain
/// arguments give what the numeric type gives (0 for decimals, NaN for
/// doubles and floats).
#define VANTOR_EXSLT_MATH_FUNCTION(Class)                                                    \
  class Class : public EXSLTMathFunction {                                                   \
  public:                                                                                    \
    static const XMLCh name[];                                                               \
    static constexpr unsigned int minArgs = 1;                                               \
    static constexpr unsigned int maxArgs = 1;                                               \
    static const char signature[];                                                           \
                                                                                             \
    Class(const VectorOfASTNodes& args, XPath2MemoryManager* mm);                            \
    ~Class() override;                                                                       \
                                                                                             \
    /** Empty for the empty sequence, else one value. */                                    \
    Result createResult(DynamicContext* context, int flags) const override;                  \
  };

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
