// vantor:max and vantor:min: fn:max and fn:min in one pass over the items,
// for the functions written in XQuery.
#pragma once

#include <vantor/functions/VantorFunction.hpp>

/// The greatest (`greatest`) or least item, or no item for none; of equal
/// items the first stays. The first item picks the kind of comparison:
/// numbers (untyped values as xs:double) compare in the type all of them
/// promote to, which is the result's type unless every item is an
/// xs:decimal, and a NaN is the result; strings and xs:anyURI values compare
/// as xs:string under the collation named by argument 2, which is looked up
/// only when two strings are compared; xs:boolean, xs:date, xs:time,
/// xs:dateTime, xs:yearMonthDuration and xs:dayTimeDuration compare only
/// with their own type. Any other item raises FORG0006 "Uncomparable items in
/// argument to fn:max() function" (fn:min()). Nothing is kept but the
/// candidates, so a sequence of any length is read in constant memory.
template <bool greatest>
class FunctionMinMax : public VantorFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 2;
  static constexpr unsigned int maxArgs = 2;
  static const char signature[];

  FunctionMinMax(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionMinMax() override;

  Result createResult(DynamicContext* context, int flags) const override;
};

using FunctionMax = FunctionMinMax<true>;
using FunctionMin = FunctionMinMax<false>;

template <>
const XMLCh FunctionMinMax<true>::name[];
template <>
const XMLCh FunctionMinMax<false>::name[];
extern template class FunctionMinMax<true>;
extern template class FunctionMinMax<false>;
