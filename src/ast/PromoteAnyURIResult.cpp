// URI promotion as a lazy result.
#include <vantor/ast/PromoteAnyURIResult.hpp>

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/AnyAtomicType.hpp>

#include <xercesc/util/XMLException.hpp>

XERCES_CPP_NAMESPACE_USE

namespace {

[[noreturn]] void promotionFailed(const LocationInfo* location) {
  VANTOR_RAISE(XPath2ErrorException, u"SequenceType::AtomicTypeConvertFunctionArgResult::next",
               u"AnyURI type promotion failed (for promotable type)", location);
}

}  // namespace

PromoteAnyURIResult::PromoteAnyURIResult(const LocationInfo* location, const Result& input)
  : ResultImpl(location), input_(input) {}

PromoteAnyURIResult::~PromoteAnyURIResult() = default;

Item::Ptr PromoteAnyURIResult::next(DynamicContext* context) {
  const Item::Ptr item = input_->next(context);
  if (item.isNull()) {
    input_ = Result();
    return item;
  }
  if (!item->isAtomicValue()) return item;
  const AnyAtomicType* value = static_cast<const AnyAtomicType*>(item.get());
  if (value->getPrimitiveTypeIndex() != AnyAtomicType::AOT_ANY_URI) return item;
  try {
    return value->castAs(AnyAtomicType::AOT_STRING, context);
  } catch (XPath2TypeCastException&) {
    promotionFailed(this);
  } catch (XMLException&) {
    promotionFailed(this);
  }
}
