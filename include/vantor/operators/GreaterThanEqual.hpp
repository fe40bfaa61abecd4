// The value comparison `ge`.
#pragma once

#include <vantor/operators/ComparisonOperator.hpp>

class GreaterThanEqual : public ComparisonOperator {
public:
  /// "GE".
  static const XMLCh name[];

  GreaterThanEqual(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~GreaterThanEqual() override;

  /// `greater_than_equal` with the default collation, at this operator.
  bool execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
               DynamicContext* context) const override;

  /// False for two numerics with a NaN; otherwise the negation of
  /// `LessThan::less_than`, whose type errors it raises. A null `collation` is
  /// the context's default collation; an error without a query position gets
  /// `location`.
  static bool greater_than_equal(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2, Collation* collation,
                                 DynamicContext* context, const LocationInfo* location);
};
