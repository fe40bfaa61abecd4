// vantor:avg: fn:avg in one pass over the items, for the functions written in XQuery.
#pragma once

#include <vantor/functions/VantorFunction.hpp>

/// No item for none; otherwise the sum by the rules of vantor:sum (and its
/// errors) divided by the number of items. Items after a NaN are counted
/// but not checked, as the sum does not read them. Nothing is kept but the
/// running sum and the count.
class FunctionAvg : public VantorFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionAvg(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionAvg() override;

  Result createResult(DynamicContext* context, int flags) const override;
};
