// The out-of-line helpers of the operator classes.
#include "OperatorSupport.hpp"

#include "ast/ItemAtHand.hpp"

#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/schema/SequenceType.hpp>

namespace OperatorSupport {

// The cast has no run-time test, so the operand must have been atomized before; a node arriving
// here would be misread as an atomic value.
AnyAtomicType::Ptr firstAtom(const ASTNode* operand, DynamicContext* context) {
  const Item::Ptr item = firstItem(operand, context);
  return AnyAtomicType::Ptr(static_cast<const AnyAtomicType*>(item.get()));
}

// The item test leaves the kind of item open, so a check made with this type constrains the count
// alone.
SequenceType* optionalItem(XPath2MemoryManager* mm, const LocationInfo* location) {
  SequenceType* type = new (mm) SequenceType(new (mm) SequenceType::ItemType(SequenceType::ItemType::ANY_ITEM_TEST),
                                             SequenceType::OCCURS_OPTIONAL);
  type->setLocationInfo(location);
  return type;
}

// Builds both node types, which differ only in how many nodes they allow: at most one for the
// comparisons, any number for union, intersect and except.
static SequenceType* nodes(XPath2MemoryManager* mm, const LocationInfo* location,
                           SequenceType::OccurrenceIndicator occurrence) {
  SequenceType* type =
      new (mm) SequenceType(new (mm) SequenceType::ItemType(SequenceType::ItemType::ANY_NODE_TEST), occurrence);
  type->setLocationInfo(location);
  return type;
}

SequenceType* optionalNode(XPath2MemoryManager* mm, const LocationInfo* location) {
  return nodes(mm, location, SequenceType::OCCURS_OPTIONAL);
}

SequenceType* anyNodes(XPath2MemoryManager* mm, const LocationInfo* location) {
  return nodes(mm, location, SequenceType::OCCURS_ANY);
}

}  // namespace OperatorSupport
