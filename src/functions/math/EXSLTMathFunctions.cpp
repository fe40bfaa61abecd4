// The EXSLT math functions of one number.
#include <vantor/functions/math/EXSLTMathFunctions.hpp>

// Generates the one-argument math function classes from a single macro: each fetches its argument
// as a Numeric, returns an empty result when there is none, and otherwise returns what the
// Numeric's own method computes.
#define VANTOR_EXSLT_MATH_FUNCTION(Class, localName, operation)                                     \
  VANTOR_BUILT_IN_FUNCTION_BASICS(Class, EXSLTMathFunction, localName,                             \
                                  "($arg as xs:anyAtomicType?) as xs:anyAtomicType?")               \
  Result Class::createResult(DynamicContext* context, int) const {                                  \
    const Numeric::Ptr value = getNumericParam(1, context);                                         \
    if (value.isNull()) return Result();                                                            \
    return Result(value->operation(context));                                                       \
  }

// The third argument is pasted in as a method name, so `acos` here makes the body call
// value->acos(context), while the u"acos" string is the name the function is registered with.
VANTOR_EXSLT_MATH_FUNCTION(FunctionAcos, u"acos", acos)
VANTOR_EXSLT_MATH_FUNCTION(FunctionAsin, u"asin", asin)
VANTOR_EXSLT_MATH_FUNCTION(FunctionAtan, u"atan", atan)
VANTOR_EXSLT_MATH_FUNCTION(FunctionCos, u"cos", cos)
VANTOR_EXSLT_MATH_FUNCTION(FunctionExp, u"exp", exp)
VANTOR_EXSLT_MATH_FUNCTION(FunctionLog, u"log", log)
VANTOR_EXSLT_MATH_FUNCTION(FunctionSin, u"sin", sin)
VANTOR_EXSLT_MATH_FUNCTION(FunctionSqrt, u"sqrt", sqrt)
VANTOR_EXSLT_MATH_FUNCTION(FunctionTan, u"tan", tan)

#undef VANTOR_EXSLT_MATH_FUNCTION
