// Numeric promotion as a lazy result.
#include <vantor/ast/PromoteNumericResult.hpp>

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Numeric.hpp>

#include <xercesc/util/XMLException.hpp>

// Converts numeric values of a lazy sequence towards a target type as they are pulled, while
// non-numeric atomic values go through untouched; a failed conversion ends in an
// XPath2ErrorException located at this result.
XERCES_CPP_NAMESPACE_USE

namespace {

[[noreturn]] void promotionFailed(const LocationInfo* location) {
  VANTOR_RAISE(XPath2ErrorException, u"SequenceType::AtomicTypeConvertFunctionArgResult::next",
               u"Numeric type promotion failed (for promotable type)", location);
}

}  // namespace

PromoteNumericResult::PromoteNumericResult(const LocationInfo* location, const Result& input,
                                           AnyAtomicType::AtomicObjectType typeIndex)
  : PromotionResult(location, input), typeIndex_(typeIndex) {}

PromoteNumericResult::~PromoteNumericResult() = default;

Item::Ptr PromoteNumericResult::promote(const AnyAtomicType* value, const Item::Ptr& item, DynamicContext* context) {
  // Has to come before the static_cast to Numeric below, which checks nothing at run time.
  if (!value->isNumericValue()) return item;
  AnyAtomicType::Ptr promoted;
  try {
    promoted = static_cast<const Numeric*>(value)->promoteTypeIfApplicable(typeIndex_, context);
  } catch (XPath2TypeCastException&) {
    // promotionFailed does not return, so a failed conversion cannot reach the null test below and
    // pass for "no promotion applies".
    promotionFailed(this);
  } catch (XMLException&) {
    promotionFailed(this);
  }
  // No promotion applies (xs:double towards xs:float): the item stays.
  return promoted.notNull() ? Item::Ptr(promoted) : item;
}
