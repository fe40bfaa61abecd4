// fn:abs, also registered as math:abs: the absolute value in the argument's own numeric type.
#pragma once

#include <vantor/functions/NumericFunction.hpp>

/// The node is the same for both names; it reports the Functions and
/// Operators namespace as its own.
class FunctionAbs : public NumericFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionAbs(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionAbs() override;

  /// Empty for the empty sequence, else one value.
  Result createResult(DynamicContext* context, int flags) const override;
};
