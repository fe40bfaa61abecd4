// The ordering fn:distinct-values keeps its values in: two values are
// equivalent exactly when distinct-values counts them as one.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>

class Collation;
class DynamicContext;

/// A strict weak ordering of atomic values for an ordered set. Values are
/// first grouped by comparable type: xs:string, xs:anyURI and
/// xs:untypedAtomic compare under the collation; decimals, floats and
/// doubles with one another, NaN equal to NaN; the three duration types
/// with one another; every other primitive type only with itself, by its
/// own order. The collation and context are not owned.
class dvCompare {
public:
  dvCompare(const Collation* collation, const DynamicContext* context) : collation_(collation), context_(context) {}

  /// Whether `a` sorts before `b`. A value of no primitive type
  /// (xs:anySimpleType) is an internal error.
  bool operator()(const AnyAtomicType::Ptr& a, const AnyAtomicType::Ptr& b) const;

private:
  int compare(AnyAtomicType::AtomicObjectType sortType, const AnyAtomicType::Ptr& a,
              const AnyAtomicType::Ptr& b) const;

  const Collation* collation_;
  const DynamicContext* context_;
};
