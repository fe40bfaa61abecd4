// The ordering comparison lt.
#include <vantor/operators/LessThan.hpp>

#include "OperatorSupport.hpp"

// Implements lt through the same ordered helper as gt, with the greater flag off. Execute supplies
// no collation and this node as the location; the static less_than takes both from its caller, and
// ge is computed by negating its result.
const XMLCh LessThan::name[] = u"LT";

LessThan::LessThan(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : ComparisonOperator(name, args, mm) {}

LessThan::~LessThan() = default;

bool LessThan::execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                       DynamicContext* context) const {
  return less_than(atom1, atom2, nullptr, context, this);
}
bool LessThan::less_than(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2, Collation* collation,
                         DynamicContext* context, const LocationInfo* location) {
  return OperatorSupport::locateErrors(
      location, [&] { return ordered(atom1, atom2, collation, context, location, /*greater=*/false); });
}
