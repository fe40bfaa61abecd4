// math:power: a number raised to a number.
#pragma once

#include <vantor/functions/EXSLTMathFunction.hpp>

/// A decimal base with a double or float exponent is promoted to the
/// exponent's type first. Only the first argument is checked to be numeric
/// at compile time; the exponent is checked when the call runs.
class FunctionPower : public EXSLTMathFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 2;
  static constexpr unsigned int maxArgs = 2;
  static const char signature[];

  FunctionPower(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionPower() override;

  /// Empty when either argument is empty, else one value.
  Result createResult(DynamicContext* context, int flags) const override;
};
