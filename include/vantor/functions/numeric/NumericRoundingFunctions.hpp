// fn:ceiling, fn:floor and fn:round: one class each, differing only in name and operation.
#pragma once

#include <vantor/functions/NumericFunction.hpp>

/// The result keeps the argument's numeric type; NaN and the infinities
/// come back as the very item that came in.
#define VANTOR_NUMERIC_ROUNDING_FUNCTION(Class)                                              \
  class Class : public NumericFunction {                                                     \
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
    Sequence createSequence(DynamicContext* context, int flags) const override;              \
  };

VANTOR_NUMERIC_ROUNDING_FUNCTION(FunctionCeiling)
VANTOR_NUMERIC_ROUNDING_FUNCTION(FunctionFloor)
/// Halves go up: round(-2.5) is -2.
VANTOR_NUMERIC_ROUNDING_FUNCTION(FunctionRound)

#undef VANTOR_NUMERIC_ROUNDING_FUNCTION
