// The value comparison `le`.
#pragma once

#include <vantor/operators/ComparisonOperator.hpp>

class LessThanEqual : public ComparisonOperator {
public:
  /// "LE".
  static const XMLCh name[];

  LessThanEqual(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~LessThanEqual() override;

  /// `less_than_equal` with the default collation, at this operator.
  bool execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
               DynamicContext* context) const override;

  /// False for two numerics with a NaN; otherwise the negation of
  /// `GreaterThan::greater_than`, whose type errors it raises. A null
  /// `collation` is the context's default collation; an error without a query
  /// position gets `location`.
  static bool less_than_equal(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2, Collation* collation,
                              DynamicContext* context, const LocationInfo* location);
};
