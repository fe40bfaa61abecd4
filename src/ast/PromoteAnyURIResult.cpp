// URI promotion as a lazy result.
#include <vantor/ast/PromoteAnyURIResult.hpp>

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/AnyAtomicType.hpp>

#include <xercesc/util/XMLException.hpp>

// Turns xs:anyURI values of a lazy sequence into xs:string as they are pulled and passes other
// atomic values through; a failed cast surfaces as an XPath2ErrorException located at this result.
XERCES_CPP_NAMESPACE_USE

namespace {

[[noreturn]] void promotionFailed(const LocationInfo* location) {
  VANTOR_RAISE(XPath2ErrorException, u"SequenceType::AtomicTypeConvertFunctionArgResult::next",
               u"AnyURI type promotion failed (for promotable type)", location);
}

}  // namespace

PromoteAnyURIResult::PromoteAnyURIResult(const LocationInfo* location, const Result& input)
  : PromotionResult(location, input) {}

PromoteAnyURIResult::~PromoteAnyURIResult() = default;

Item::Ptr PromoteAnyURIResult::promote(const AnyAtomicType* value, const Item::Ptr& item, DynamicContext* context) {
  // The test is on the primitive type, so values of types derived from xs:anyURI are cast as well.
  if (value->getPrimitiveTypeIndex() != AnyAtomicType::AOT_ANY_URI) return item;
  try {
    return value->castAs(AnyAtomicType::AOT_STRING, context);
  } catch (XPath2TypeCastException&) {
    promotionFailed(this);
  } catch (XMLException&) {
    promotionFailed(this);
  }
}
