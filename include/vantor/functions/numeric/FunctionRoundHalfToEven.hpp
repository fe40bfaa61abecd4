// fn:round-half-to-even: rounding to a number of decimal places, halves going to the even neighbour.
#pragma once

#include <vantor/functions/NumericFunction.hpp>

/// The precision defaults to 0 and may be negative (rounding to tens,
/// hundreds, ...); a precision far beyond the value's digits returns the
/// value at once. NaN and the infinities come back as the item that came in.
class FunctionRoundHalfToEven : public NumericFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 2;
  static const char signature[];

  FunctionRoundHalfToEven(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionRoundHalfToEven() override;

  Sequence createSequence(DynamicContext* context, int flags) const override;
};
