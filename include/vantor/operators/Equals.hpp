// The value comparison `eq`.
#pragma once

#include <vantor/operators/ComparisonOperator.hpp>

class Equals : public ComparisonOperator {
public:
  /// "EQ".
  static const XMLCh name[];

  Equals(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~Equals() override;

  /// `equals` with the default collation, at this operator.
  bool execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
               DynamicContext* context) const override;

  /// `atom1 eq atom2`: strings (first operand xs:string) through the collation,
  /// with an xs:string or xs:anyURI; every other pair by the value's own
  /// equality, which raises XPTY0004 for a pair it cannot compare. A null
  /// `collation` is the context's default collation; an error without a query
  /// position gets `location`.
  static bool equals(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2, Collation* collation,
                     DynamicContext* context, const LocationInfo* location);
  /// The same for items the caller knows to be atomic values.
  static bool equals(const Item::Ptr& atom1, const Item::Ptr& atom2, Collation* collation, DynamicContext* context,
                     const LocationInfo* location);
};
