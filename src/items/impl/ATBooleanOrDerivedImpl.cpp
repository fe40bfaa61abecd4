// xs:boolean values, the three BoolResult constants, and the casts to numbers through "1" and "0".
#include <vantor/items/impl/ATBooleanOrDerivedImpl.hpp>

#include "items/impl/ValueUtils.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/ATDoubleOrDerived.hpp>
#include <vantor/items/ATFloatOrDerived.hpp>
#include <vantor/items/BoolResult.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Implements boolean values over a plain bool, read from text or given directly, and defines the
// shared BoolResult constants. Equality goes through compare, which ranks false below true. Casts
// to double, float and decimal pass a digit to the item factory, and other targets go to the base
// class.
XERCES_CPP_NAMESPACE_USE

constexpr BoolResult BoolResult::Null;
// As constexpr objects the three constants are initialised before any dynamic initialiser runs, so
// static objects elsewhere can read them.
constexpr BoolResult BoolResult::False(false);
constexpr BoolResult BoolResult::True(true);

namespace {

// The four spellings are matched exactly, so "TRUE", " true" and empty text all raise the error.
// White space has to be removed before the value gets here.
bool readBoolean(const XMLCh* value) {
  if (XMLString::equals(value, u"0") || XMLString::equals(value, SchemaSymbols::fgATTVAL_FALSE)) return false;
  if (XMLString::equals(value, u"1") || XMLString::equals(value, SchemaSymbols::fgATTVAL_TRUE)) return true;
  VANTOR_RAISE(XPath2TypeCastException, u"ATBooleanOrDerivedImpl::ATBooleanOrDerivedImpl",
               u"Invalid representation of boolean [err:FORG0001]", nullptr);
}

}  // namespace

ATBooleanOrDerivedImpl::ATBooleanOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                               const StaticContext*)
  : value_(readBoolean(value)), typeName_(typeName), typeURI_(typeURI) {}

// Takes the value without parsing. A pointer to characters other than XMLCh would convert to bool
// and select this overload, so text must be passed as XMLCh.
ATBooleanOrDerivedImpl::ATBooleanOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, bool value,
                                               const StaticContext*)
  : value_(value), typeName_(typeName), typeURI_(typeURI) {}

ATBooleanOrDerivedImpl::~ATBooleanOrDerivedImpl() = default;

const XMLCh* ATBooleanOrDerivedImpl::asString(const DynamicContext*) const {
  return asString();
}

const XMLCh* ATBooleanOrDerivedImpl::asString() const {
  // Returns the canonical word whatever the input was: a value read from "1" gives "true". The
  // text is static and must not be freed.
  return value_ ? SchemaSymbols::fgATTVAL_TRUE : SchemaSymbols::fgATTVAL_FALSE;
}

bool ATBooleanOrDerivedImpl::equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const {
  // This test also justifies the unchecked downcast in the next statement.
  if (target->getPrimitiveTypeIndex() != AOT_BOOLEAN) raiseEqualityNotSupported(u"ATBooleanOrDerivedImpl::equals");
  return compare(ATBooleanOrDerived::Ptr(static_cast<const ATBooleanOrDerived*>(target.get())), context) == 0;
}

int ATBooleanOrDerivedImpl::compare(const ATBooleanOrDerived::Ptr& other, const DynamicContext*) const {
  // With false as 0 and true as 1 the result is -1, 0 or 1; false against true gives -1.
  return static_cast<int>(value_) - static_cast<int>(other->isTrue());
}

AnyAtomicType::Ptr ATBooleanOrDerivedImpl::castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                                          const XMLCh* targetTypeName,
                                                          const DynamicContext* context) const {
  ItemFactory* factory = context->getItemFactory();
  // The numeric types are created from text, and "true" would not be a number for them, so the
  // value travels as a digit.
  const XMLCh* digit = value_ ? u"1" : u"0";
  if (targetIndex == AOT_DOUBLE) return factory->createDoubleOrDerived(targetTypeURI, targetTypeName, digit, context);
  if (targetIndex == AOT_FLOAT) return factory->createFloatOrDerived(targetTypeURI, targetTypeName, digit, context);
  if (targetIndex == AOT_DECIMAL) return factory->createDecimalOrDerived(targetTypeURI, targetTypeName, digit, context);
  return AnyAtomicType::castAsInternal(targetIndex, targetTypeURI, targetTypeName, context);
}
