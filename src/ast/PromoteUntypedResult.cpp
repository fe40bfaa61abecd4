// Untyped values cast to the declared type as they are pulled.
#include <vantor/ast/PromoteUntypedResult.hpp>

#include <vantor/exceptions/ExceptionKinds.hpp>

PromoteUntypedResult::PromoteUntypedResult(const LocationInfo* location, const Result& input, bool isPrimitive,
                                           AnyAtomicType::AtomicObjectType typeIndex, const XMLCh* uri,
                                           const XMLCh* name)
  : ResultImpl(location), input_(input), isPrimitive_(isPrimitive), typeIndex_(typeIndex), uri_(uri), name_(name) {}

PromoteUntypedResult::~PromoteUntypedResult() = default;

Item::Ptr PromoteUntypedResult::next(DynamicContext* context) {
  const Item::Ptr item = input_->next(context);
  if (item.isNull()) {
    input_ = Result();
    return item;
  }
  if (!item->isAtomicValue()) return item;
  const AnyAtomicType* value = static_cast<const AnyAtomicType*>(item.get());
  if (value->getPrimitiveTypeIndex() != AnyAtomicType::AOT_UNTYPED_ATOMIC) return item;
  try {
    if (isPrimitive_) return value->castAs(typeIndex_, context);
    return value->castAs(typeIndex_, uri_, name_, context);
  } catch (XPath2TypeCastException& e) {
    if (e.getQueryLine() == 0) e.setXQueryPosition(this);
    throw;
  }
}
