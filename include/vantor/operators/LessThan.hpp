// The value comparison `lt`.
#pragma once

#include <vantor/operators/ComparisonOperator.hpp>

class LessThan : public ComparisonOperator {
public:
  /// "LT".
  static const XMLCh name[];

  LessThan(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~LessThan() override;

  /// `less_than` with the default collation, at this operator.
  bool execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
               DynamicContext* context) const override;

  /// `atom1 lt atom2`: numerics with numerics (false with a NaN), strings and
  /// URIs through the collation, and booleans, dates, times, dateTimes and each
  /// duration kind with their own kind; any other pair raises XPTY0004. A null
  /// `collation` is the context's default collation; an error without a query
  /// position gets `location`.
  static bool less_than(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2, Collation* collation,
                        DynamicContext* context, const LocationInfo* location);
};
