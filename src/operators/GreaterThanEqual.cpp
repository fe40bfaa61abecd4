// ge: not lt, except that a NaN makes it false.
#include <vantor/operators/GreaterThanEqual.hpp>

#include <vantor/operators/LessThan.hpp>

// Implements ge by negating LessThan::less_than, after sorting out NaN. Execute forwards to the
// static method with no collation and itself as the location.
const XMLCh GreaterThanEqual::name[] = u"GE";

GreaterThanEqual::GreaterThanEqual(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : ComparisonOperator(name, args, mm) {}

GreaterThanEqual::~GreaterThanEqual() = default;

bool GreaterThanEqual::execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                               DynamicContext* context) const {
  return greater_than_equal(atom1, atom2, nullptr, context, this);
}
bool GreaterThanEqual::greater_than_equal(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                                          Collation* collation, DynamicContext* context, const LocationInfo* location) {
  // This has to come before the negation: 1 lt NaN is false, so negating it would make 1 ge NaN
  // true.
  if (isNaNPair(atom1, atom2)) return false;
  return !LessThan::less_than(atom1, atom2, collation, context, location);
}
