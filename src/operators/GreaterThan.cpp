// The ordering comparison gt.
#include <vantor/operators/GreaterThan.hpp>

#include "OperatorSupport.hpp"

// Implements gt through the ordered helper it shares with lt, told apart by the greater flag.
// Execute supplies no collation and this node as the location; the static greater_than takes both
// from its caller, and le is computed by negating its result.
const XMLCh GreaterThan::name[] = u"GT";

GreaterThan::GreaterThan(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : ComparisonOperator(name, args, mm) {}

GreaterThan::~GreaterThan() = default;

bool GreaterThan::execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                          DynamicContext* context) const {
  return greater_than(atom1, atom2, nullptr, context, this);
}
bool GreaterThan::greater_than(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2, Collation* collation,
                               DynamicContext* context, const LocationInfo* location) {
  return OperatorSupport::locateErrors(
      location, [&] { return ordered(atom1, atom2, collation, context, location, /*greater=*/true); });
}
