// Inequality: the negation of equality, NaN included.
#include <vantor/operators/NotEquals.hpp>

#include <vantor/operators/Equals.hpp>

// Answers inequality by running the equality test and inverting its answer, so both operators
// accept the same types and raise the same errors. NaN ne NaN is true because equality is false
// there. The operator itself passes no collation and gives its own position for errors.
const XMLCh NotEquals::name[] = u"NE";

NotEquals::NotEquals(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : ComparisonOperator(name, args, mm) {}

NotEquals::~NotEquals() = default;

bool NotEquals::execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                        DynamicContext* context) const {
  return not_equals(atom1, atom2, nullptr, context, this);
}
bool NotEquals::not_equals(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2, Collation* collation,
                           DynamicContext* context, const LocationInfo* location) {
  return !Equals::equals(atom1, atom2, collation, context, location);
}
