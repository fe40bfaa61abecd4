// le: not gt, except that a NaN makes it false.
#include <vantor/operators/LessThanEqual.hpp>

#include <vantor/operators/GreaterThan.hpp>

// Implements le by negating GreaterThan::greater_than, after sorting out NaN. Execute forwards to
// the static method with no collation and itself as the location.
const XMLCh LessThanEqual::name[] = u"LE";

LessThanEqual::LessThanEqual(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : ComparisonOperator(name, args, mm) {}

LessThanEqual::~LessThanEqual() = default;

bool LessThanEqual::execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                            DynamicContext* context) const {
  return less_than_equal(atom1, atom2, nullptr, context, this);
}
bool LessThanEqual::less_than_equal(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                                    Collation* collation, DynamicContext* context, const LocationInfo* location) {
  // This has to come before the negation: 1 gt NaN is false, so negating it would make 1 le NaN
  // true.
  if (isNaNPair(atom1, atom2)) return false;
  return !GreaterThan::greater_than(atom1, atom2, collation, context, location);
}
