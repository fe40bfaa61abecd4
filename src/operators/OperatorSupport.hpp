// Small helpers of the operator classes: typed views of atomic values and
// the query position that item-level errors receive.
#pragma once

#include <vantor/ast/ASTNode.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/AnyAtomicType.hpp>

class SequenceType;
class XPath2MemoryManager;

namespace OperatorSupport {

/// The first item of the operand's value (atomic after atomization), null when it is empty.
AnyAtomicType::Ptr firstAtom(const ASTNode* operand, DynamicContext* context);

/// item()?, at `location`, in `mm`: the check that an operand has at most one item.
SequenceType* optionalItem(XPath2MemoryManager* mm, const LocationInfo* location);

/// node()? and node()*, at `location`, in `mm`: the checks of the node operators' operands.
SequenceType* optionalNode(XPath2MemoryManager* mm, const LocationInfo* location);
SequenceType* anyNodes(XPath2MemoryManager* mm, const LocationInfo* location);

/// The value seen through its interface class `T`; the caller has tested its primitive type.
template <class T>
RefCountPointer<const T> as(const AnyAtomicType::Ptr& value) {
  return RefCountPointer<const T>(static_cast<const T*>(value.get()));
}

inline bool is(const AnyAtomicType::Ptr& value, AnyAtomicType::AtomicObjectType type) {
  return value->getPrimitiveTypeIndex() == type;
}

inline bool isDuration(const AnyAtomicType::Ptr& value) {
  return is(value, AnyAtomicType::AOT_DAY_TIME_DURATION) || is(value, AnyAtomicType::AOT_YEAR_MONTH_DURATION);
}

/// Runs `f`; an error that reaches it without a query position gets
/// `location` and goes on unchanged otherwise.
template <class F>
auto locateErrors(const LocationInfo* location, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (XQException& e) {
    if (e.getQueryLine() == 0) e.setXQueryPosition(location);
    throw;
  }
}

}  // namespace OperatorSupport
