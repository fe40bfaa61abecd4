// vantor:sum: fn:sum in one pass over the items, for the functions written in XQuery.
#pragma once

#include <vantor/functions/VantorFunction.hpp>

/// The zero value for no items. Otherwise the first item picks the sum: a
/// number or an untyped value (as xs:double) starts a numeric sum, in which
/// untyped items count as xs:double and the arithmetic promotes the type; an
/// xs:yearMonthDuration or xs:dayTimeDuration starts a sum of that type
/// alone. A NaN item is the result at once and nothing after it is read.
/// Any other item raises FORG0006 "Invalid argument to fn:sum() function".
/// Items are added in order, one at a time, so nothing is kept but the sum.
class FunctionSum : public VantorFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 2;
  static constexpr unsigned int maxArgs = 2;
  static const char signature[];

  FunctionSum(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionSum() override;

  Result createResult(DynamicContext* context, int flags) const override;

  /// The sum of `items` by the rules above, read from where they stand;
  /// null for no items. Errors are raised at `location`.
  static Item::Ptr sumOf(Result& items, DynamicContext* context, const LocationInfo* location);
};
