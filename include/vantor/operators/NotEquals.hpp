// The value comparison `ne`.
#pragma once

#include <vantor/operators/ComparisonOperator.hpp>

class NotEquals : public ComparisonOperator {
public:
  /// "NE".
  static const XMLCh name[];

  NotEquals(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~NotEquals() override;

  /// `not_equals` with the default collation, at this operator.
  bool execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
               DynamicContext* context) const override;

  /// The negation of `Equals::equals`. A null `collation` is the context's
  /// default collation; an error without a query position gets `location`.
  static bool not_equals(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2, Collation* collation,
                         DynamicContext* context, const LocationInfo* location);
};
