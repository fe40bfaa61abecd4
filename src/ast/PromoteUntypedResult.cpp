// Untyped values cast to the declared type as they are pulled.
#include <vantor/ast/PromoteUntypedResult.hpp>

#include <vantor/ast/XQPromoteUntyped.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>

PromoteUntypedResult::PromoteUntypedResult(const XQPromoteUntyped* node, const Result& input)
  : PromoteUntypedResult(node, input, node->getIsPrimitive(), node->getTypeIndex(), node->getTypeURI(),
                         node->getTypeName()) {}

PromoteUntypedResult::PromoteUntypedResult(const LocationInfo* location, const Result& input, bool isPrimitive,
                                           AnyAtomicType::AtomicObjectType typeIndex, const XMLCh* uri,
                                           const XMLCh* name)
  : PromotionResult(location, input), isPrimitive_(isPrimitive), typeIndex_(typeIndex), uri_(uri), name_(name) {}

PromoteUntypedResult::~PromoteUntypedResult() = default;

Item::Ptr PromoteUntypedResult::promote(const AnyAtomicType* value, const Item::Ptr& item, DynamicContext* context) {
  if (value->getPrimitiveTypeIndex() != AnyAtomicType::AOT_UNTYPED_ATOMIC) return item;
  try {
    // Through the checked cast: no untyped value may become a QName or a NOTATION (XPTY0004).
    if (isPrimitive_) return value->castAs(typeIndex_, nullptr, nullptr, context);
    return value->castAs(typeIndex_, uri_, name_, context);
  } catch (XPath2TypeCastException& e) {
    if (e.getQueryLine() == 0) e.setXQueryPosition(this);
    throw;
  }
}
