// The value comparison `gt`.
#pragma once

#include <vantor/operators/ComparisonOperator.hpp>

class GreaterThan : public ComparisonOperator {
public:
  /// "GT".
  static const XMLCh name[];

  GreaterThan(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~GreaterThan() override;

  /// `greater_than` with the default collation, at this operator.
  bool execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
               DynamicContext* context) const override;

  /// `atom1 gt atom2`, by the rules of `LessThan::less_than`; the order-by
  /// clause orders its keys with it. A null `collation` is the context's
  /// default collation; an error without a query position gets `location`.
  static bool greater_than(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2, Collation* collation,
                           DynamicContext* context, const LocationInfo* location);
};
