// The item factory: every atomic value made from text goes through the
// datatype lookup; numbers, durations, booleans and QNames are also made directly.
#include <vantor/context/impl/ItemFactoryImpl.hpp>

#include "items/impl/ValueUtils.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDateOrDerived.hpp>
#include <vantor/items/ATDateTimeOrDerived.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/ATGDayOrDerived.hpp>
#include <vantor/items/ATGMonthDayOrDerived.hpp>
#include <vantor/items/ATGMonthOrDerived.hpp>
#include <vantor/items/ATGYearMonthOrDerived.hpp>
#include <vantor/items/ATGYearOrDerived.hpp>
#include <vantor/items/ATTimeOrDerived.hpp>
#include <vantor/items/BoolResult.hpp>
#include <vantor/items/DatatypeFactory.hpp>
#include <vantor/items/DatatypeLookup.hpp>
#include <vantor/items/impl/ATBooleanOrDerivedImpl.hpp>
#include <vantor/items/impl/ATDecimalOrDerivedImpl.hpp>
#include <vantor/items/impl/ATDoubleOrDerivedImpl.hpp>
#include <vantor/items/impl/ATDurationOrDerivedImpl.hpp>
#include <vantor/items/impl/ATFloatOrDerivedImpl.hpp>
#include <vantor/items/impl/ATQNameOrDerivedImpl.hpp>
#include <vantor/items/impl/ATStringOrDerivedImpl.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/DocumentCache.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/datatype/DatatypeValidator.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Turns text and ready-made values into typed atomic items. Text is sent to the datatype factory
// of its primitive type, which validates it, except for plain strings and untyped values, which
// need no validation. Numbers, booleans, durations and QNames that arrive as values are
// constructed directly; a number of a caller-named type is then tested by running its text through
// that type's schema validator. The factories answer with the general atomic type, which is cast
// to the class the caller expects. The datatype lookup behind all this belongs to the item factory
// and is deleted with it.
XERCES_CPP_NAMESPACE_USE

namespace {

// Type URI for the built-in types, used below also for the two duration subtypes, dayTimeDuration
// and yearMonthDuration.
const XMLCh* const xs = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;

// Every factory of the primitive type makes values of the type's class.
template <class T>
RefCountPointer<const T> narrow(const AnyAtomicType::Ptr& value) {
  // The cast is unchecked: T has to be the class that belongs to the primitive type whose factory
  // made the value, and a mismatch would go unnoticed. The second pointer is made from the raw
  // one, which relies on the reference count living in the item itself.
  return RefCountPointer<const T>(static_cast<const T*>(value.get()));
}

// The named type's validator must accept the value's canonical text.
template <class T>
RefCountPointer<const T> checkedAgainstSchema(const RefCountPointer<const T>& value, const XMLCh* typeURI,
                                              const XMLCh* typeName, const XMLCh* operation,
                                              const DynamicContext* context) {
  // The validator comes from the context's document cache, so the type has to be known there. An
  // unknown name must end in an error at this point, because the validator is dereferenced next.
  DatatypeValidator* validator = context->getDocumentCache()->getDatatypeValidator(typeURI, typeName);
  if (validator == nullptr) raiseTypeNotFound(operation, typeURI, typeName, u" [err:XPST0051]");
  try {
    // What is tested is the text the finished item prints, not anything the caller wrote. A value
    // of -1 made as nonNegativeInteger prints "-1", and the validator refuses it.
    validator->validate(value->asString(context), nullptr, context->getMemoryManager());
  } catch (const XMLException& e) {
    // The Xerces exception is turned into the library's own kind, keeping the validator's message
    // and adding the error code. Callers thus see FORG0001 for a bad value and XPST0051 for an
    // unknown type.
    XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
    reason.append(e.getMessage());
    reason.append(u" [err:FORG0001]");
    VANTOR_RAISE(InvalidLexicalSpaceException, operation, reason.getRawBuffer(), nullptr);
  }
  return value;
}

// A text the validator refuses as it is but accepts after its whitespace
// rule: refused all the same, in the validator's words.
[[noreturn]] void raiseRefused(const XMLCh* value, const XMLCh* typeName) {
  // For the value " a" and the type NCName the text reads: value ' a' is invalid NCName
  // [err:FORG0001]. The quotes make stray blanks visible.
  XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
  reason.append(u"value '");
  reason.append(value);
  reason.append(u"' is invalid ");
  reason.append(typeName);
  reason.append(u" [err:FORG0001]");
  VANTOR_RAISE(InvalidLexicalSpaceException, u"ItemFactoryImpl::createQNameOrDerived", reason.getRawBuffer(), nullptr);
}

// Only the upper-case spelling "NAN" is mapped to "NaN".
const XMLCh* rewriteNAN(const XMLCh* value) {
  // "NaN" is the spelling XML Schema accepts, so the mapping has to happen before validation.
  // Other spellings, such as "nan", pass through unchanged and are left to the datatype factory.
  return XMLString::equals(value, Numeric::NAN_string) ? Numeric::NaN_string : value;
}

}  // namespace

ItemFactoryImpl::ItemFactoryImpl(const DocumentCache* documentCache, MemoryManager* mm)
  : datatypeLookup_(new (mm) DatatypeLookup(documentCache, mm)) {}

// Takes over the lookup: the destructor deletes it, so the caller must neither delete it nor give
// it to a second item factory.
ItemFactoryImpl::ItemFactoryImpl(DatatypeLookup* lookup) : datatypeLookup_(lookup) {}

ItemFactoryImpl::~ItemFactoryImpl() {
  delete datatypeLookup_;
}

const DatatypeFactory* ItemFactoryImpl::factoryFor(AnyAtomicTypeEnums::AtomicObjectType type) const {
  // Creation from text by primitive type passes through here, so the callers can use the answer
  // without a null test. A primitive type without a factory raises an error that names the type.
  const DatatypeFactory* factory = datatypeLookup_->lookupDatatype(type);
  if (factory == nullptr)
    raiseTypeNotFound(u"ItemFactoryImpl::factoryFor", xs, DatatypeLookup::getPrimitiveTypeName(type), u" [err:VANTOR]");
  return factory;
}

AnyAtomicTypeEnums::AtomicObjectType ItemFactoryImpl::getPrimitiveTypeIndex(const XMLCh* typeURI, const XMLCh* typeName,
                                                                            bool& isPrimitive) const {
  // A derived type yields the index of the primitive type whose factory serves it, and isPrimitive
  // tells the caller whether the name was itself a primitive one.
  return datatypeLookup_->lookupDatatype(typeURI, typeName, isPrimitive)->getPrimitiveTypeIndex();
}

// Every factory answers the XML Schema namespace and its primitive's name; the
// names are known before every factory is.
void ItemFactoryImpl::getPrimitiveTypeName(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh*& typeURI,
                                           const XMLCh*& typeName) const {
  typeURI = xs;
  typeName = DatatypeLookup::getPrimitiveTypeName(type);
}

ItemFactory::AnyAtomicTypePtr ItemFactoryImpl::createDerivedFromAtomicType(AnyAtomicTypeEnums::AtomicObjectType type,
                                                                           const XMLCh* value,
                                                                           const DynamicContext* context) {
  // The value gets the primitive type itself as its type; the overload with a type name is the one
  // for derived types.
  return factoryFor(type)->createInstance(value, context);
}

ItemFactory::AnyAtomicTypePtr ItemFactoryImpl::createDerivedFromAtomicType(AnyAtomicTypeEnums::AtomicObjectType type,
                                                                           const XMLCh* typeURI, const XMLCh* typeName,
                                                                           const XMLCh* value,
                                                                           const DynamicContext* context) {
  // The caller supplies both the primitive type and the name, which spares the lookup by name. The
  // named type has to derive from that primitive type, since the primitive's factory makes the
  // item.
  return factoryFor(type)->createInstance(typeURI, typeName, value, context);
}

ItemFactory::AnyAtomicTypePtr ItemFactoryImpl::createDerivedFromAtomicType(const XMLCh* typeURI, const XMLCh* typeName,
                                                                           const XMLCh* value,
                                                                           const DynamicContext* context) {
  bool isPrimitive = false;
  // Here only the name is known, so the lookup has to find the primitive type's factory as well.
  // It is given the context's document cache to search along with its own types.
  const DatatypeFactory* factory =
      datatypeLookup_->lookupDatatype(typeURI, typeName, isPrimitive, context->getDocumentCache());
  // A primitive name needs no further type information. For a derived one the name must go along,
  // or the item would be labelled as the primitive type and the derived type's restrictions would
  // not be applied.
  if (isPrimitive) return factory->createInstance(value, context);
  return factory->createInstance(typeURI, typeName, value, context);
}

// ---- numbers ----------------------------------------------------------------

RefCountPointer<const ATDoubleOrDerived> ItemFactoryImpl::createDouble(const MAPM& value,
                                                                       const DynamicContext* context) {
  // Built without a validator: xs:double itself puts no further restriction on a number. The
  // returned pointer takes ownership of the new item.
  return new ATDoubleOrDerivedImpl(xs, SchemaSymbols::fgDT_DOUBLE, value, context);
}

RefCountPointer<const ATDoubleOrDerived> ItemFactoryImpl::createDouble(const XMLCh* value,
                                                                       const DynamicContext* context) {
  // The text goes to the factory as written; the mapping of "NAN" takes place only in the
  // overloads that name a type.
  return narrow<ATDoubleOrDerived>(factoryFor(AnyAtomicTypeEnums::AOT_DOUBLE)->createInstance(value, context));
}

RefCountPointer<const ATDoubleOrDerived> ItemFactoryImpl::createDoubleOrDerived(const XMLCh* typeURI,
                                                                                const XMLCh* typeName,
                                                                                const MAPM& value,
                                                                                const DynamicContext* context) {
  // The item has to exist before the check, because the check reads its text. If the type refuses
  // it, the exception unwinds through this pointer, which frees the item.
  const RefCountPointer<const ATDoubleOrDerived> made(new ATDoubleOrDerivedImpl(typeURI, typeName, value, context));
  return checkedAgainstSchema(made, typeURI, typeName, u"ItemFactoryImpl::createDoubleOrDerived", context);
}

RefCountPointer<const ATDoubleOrDerived> ItemFactoryImpl::createDoubleOrDerived(const XMLCh* typeURI,
                                                                                const XMLCh* typeName,
                                                                                const XMLCh* value,
                                                                                const DynamicContext* context) {
  // Unlike the overload for a number, this one leaves validation to the datatype factory, which
  // sees the text after the "NAN" mapping.
  return narrow<ATDoubleOrDerived>(
      factoryFor(AnyAtomicTypeEnums::AOT_DOUBLE)->createInstance(typeURI, typeName, rewriteNAN(value), context));
}

RefCountPointer<const ATFloatOrDerived> ItemFactoryImpl::createFloat(const MAPM& value, const DynamicContext* context) {
  // Same direct path as for xs:double; only a float type named by the caller is put before a
  // validator.
  return new ATFloatOrDerivedImpl(xs, SchemaSymbols::fgDT_FLOAT, value, context);
}

RefCountPointer<const ATFloatOrDerived> ItemFactoryImpl::createFloat(const XMLCh* value,
                                                                     const DynamicContext* context) {
  return narrow<ATFloatOrDerived>(factoryFor(AnyAtomicTypeEnums::AOT_FLOAT)->createInstance(value, context));
}

RefCountPointer<const ATFloatOrDerived> ItemFactoryImpl::createFloatOrDerived(const XMLCh* typeURI,
                                                                              const XMLCh* typeName, const MAPM& value,
                                                                              const DynamicContext* context) {
  // The type name is already stored in the item when the check runs, so a refused item must not
  // escape; it is returned only through the check.
  const RefCountPointer<const ATFloatOrDerived> made(new ATFloatOrDerivedImpl(typeURI, typeName, value, context));
  return checkedAgainstSchema(made, typeURI, typeName, u"ItemFactoryImpl::createFloatOrDerived", context);
}

RefCountPointer<const ATFloatOrDerived> ItemFactoryImpl::createFloatOrDerived(const XMLCh* typeURI,
                                                                              const XMLCh* typeName, const XMLCh* value,
                                                                              const DynamicContext* context) {
  return narrow<ATFloatOrDerived>(
      factoryFor(AnyAtomicTypeEnums::AOT_FLOAT)->createInstance(typeURI, typeName, rewriteNAN(value), context));
}

RefCountPointer<const ATDecimalOrDerived> ItemFactoryImpl::createInteger(int value, const DynamicContext* context) {
  // An int is always whole, so nothing has to be tested. The item is obtained from the context's
  // memory manager instead of being constructed here.
  return context->getMemoryManager()->createInteger(value);
}

RefCountPointer<const ATDecimalOrDerived> ItemFactoryImpl::createInteger(const MAPM& value,
                                                                         const DynamicContext* context) {
  // A whole number meets the one condition of xs:integer, so the validator is skipped on this
  // common path.
  if (value.is_integer())
    return new ATDecimalOrDerivedImpl(xs, SchemaSymbols::fgDT_INTEGER, value, ATDecimalOrDerivedImpl::Kind::Integer);
  // Reached only with a fraction, and there to raise the proper error: 2.5 prints as "2.5", which
  // the validator of xs:integer refuses with FORG0001.
  return createDecimalOrDerived(xs, SchemaSymbols::fgDT_INTEGER, value, context);
}

RefCountPointer<const ATDecimalOrDerived> ItemFactoryImpl::createInteger(const XMLCh* value,
                                                                         const DynamicContext* context) {
  // xs:integer is derived from xs:decimal, so its text is handled by the decimal factory under the
  // integer's type name.
  return createDecimalOrDerived(xs, SchemaSymbols::fgDT_INTEGER, value, context);
}

RefCountPointer<const ATDecimalOrDerived> ItemFactoryImpl::createNonNegativeInteger(const MAPM& value,
                                                                                    const DynamicContext* context) {
  // Zero has sign 0 and takes the direct path. Both -3 and 2.5 fail this test and go on to the
  // validator, which refuses them, so the error is the same kind as for any other typed decimal.
  if (value.is_integer() && value.sign() >= 0)
    return new ATDecimalOrDerivedImpl(xs, SchemaSymbols::fgDT_NONNEGATIVEINTEGER, value,
                                      ATDecimalOrDerivedImpl::Kind::Integer);
  return createDecimalOrDerived(xs, SchemaSymbols::fgDT_NONNEGATIVEINTEGER, value, context);
}

RefCountPointer<const ATDecimalOrDerived> ItemFactoryImpl::createDecimal(const MAPM& value,
                                                                         const DynamicContext* /*context*/) {
  // No context is needed, since every number that reaches this point is a valid xs:decimal and no
  // text has to be produced for a check.
  return new ATDecimalOrDerivedImpl(xs, SchemaSymbols::fgDT_DECIMAL, value, ATDecimalOrDerivedImpl::Kind::Decimal);
}

RefCountPointer<const ATDecimalOrDerived> ItemFactoryImpl::createDecimal(const XMLCh* value,
                                                                         const DynamicContext* context) {
  return narrow<ATDecimalOrDerived>(factoryFor(AnyAtomicTypeEnums::AOT_DECIMAL)->createInstance(value, context));
}

RefCountPointer<const ATDecimalOrDerived> ItemFactoryImpl::createDecimalOrDerived(const XMLCh* typeURI,
                                                                                  const XMLCh* typeName,
                                                                                  const MAPM& value,
                                                                                  const DynamicContext* context) {
  // The type is the caller's choice, so no Kind is stated, in contrast to the direct paths above,
  // where it is known to be an integer or a plain decimal.
  const RefCountPointer<const ATDecimalOrDerived> made(new ATDecimalOrDerivedImpl(typeURI, typeName, value, context));
  return checkedAgainstSchema(made, typeURI, typeName, u"ItemFactoryImpl::createDecimalOrDerived", context);
}

RefCountPointer<const ATDecimalOrDerived> ItemFactoryImpl::createDecimalOrDerived(const XMLCh* typeURI,
                                                                                  const XMLCh* typeName,
                                                                                  const XMLCh* value,
                                                                                  const DynamicContext* context) {
  // Serves every type below xs:decimal, the integer types included. The named type's rules are
  // applied to the text, so "2.5" is good for a decimal type but not for an integer one.
  return narrow<ATDecimalOrDerived>(
      factoryFor(AnyAtomicTypeEnums::AOT_DECIMAL)->createInstance(typeURI, typeName, value, context));
}

// ---- dates, times and durations ----------------------------------------------

RefCountPointer<const ATDateOrDerived> ItemFactoryImpl::createDate(const XMLCh* value, const DynamicContext* context) {
  // Dates, times and the partial dates are made from text only; there is no overload here that
  // takes a ready value, so each of them passes through a datatype factory.
  return narrow<ATDateOrDerived>(factoryFor(AnyAtomicTypeEnums::AOT_DATE)->createInstance(value, context));
}

RefCountPointer<const ATDateOrDerived> ItemFactoryImpl::createDateOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                            const XMLCh* value,
                                                                            const DynamicContext* context) {
  // The primitive type constant and the class given to narrow have to be changed together: the
  // cast would not reveal a date factory paired with another class.
  return narrow<ATDateOrDerived>(
      factoryFor(AnyAtomicTypeEnums::AOT_DATE)->createInstance(typeURI, typeName, value, context));
}

RefCountPointer<const ATDateTimeOrDerived> ItemFactoryImpl::createDateTime(const XMLCh* value,
                                                                           const DynamicContext* context) {
  return narrow<ATDateTimeOrDerived>(factoryFor(AnyAtomicTypeEnums::AOT_DATE_TIME)->createInstance(value, context));
}

RefCountPointer<const ATDateTimeOrDerived> ItemFactoryImpl::createDateTimeOrDerived(const XMLCh* typeURI,
                                                                                    const XMLCh* typeName,
                                                                                    const XMLCh* value,
                                                                                    const DynamicContext* context) {
  return narrow<ATDateTimeOrDerived>(
      factoryFor(AnyAtomicTypeEnums::AOT_DATE_TIME)->createInstance(typeURI, typeName, value, context));
}

RefCountPointer<const ATTimeOrDerived> ItemFactoryImpl::createTime(const XMLCh* value, const DynamicContext* context) {
  return narrow<ATTimeOrDerived>(factoryFor(AnyAtomicTypeEnums::AOT_TIME)->createInstance(value, context));
}

RefCountPointer<const ATTimeOrDerived> ItemFactoryImpl::createTimeOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                            const XMLCh* value,
                                                                            const DynamicContext* context) {
  return narrow<ATTimeOrDerived>(
      factoryFor(AnyAtomicTypeEnums::AOT_TIME)->createInstance(typeURI, typeName, value, context));
}

RefCountPointer<const ATGDayOrDerived> ItemFactoryImpl::createGDayOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                            const XMLCh* value,
                                                                            const DynamicContext* context) {
  // The five partial date types have only this typed form. For the plain type the caller passes
  // the XML Schema namespace and the primitive's own name.
  return narrow<ATGDayOrDerived>(
      factoryFor(AnyAtomicTypeEnums::AOT_G_DAY)->createInstance(typeURI, typeName, value, context));
}

RefCountPointer<const ATGMonthDayOrDerived> ItemFactoryImpl::createGMonthDayOrDerived(const XMLCh* typeURI,
                                                                                      const XMLCh* typeName,
                                                                                      const XMLCh* value,
                                                                                      const DynamicContext* context) {
  return narrow<ATGMonthDayOrDerived>(
      factoryFor(AnyAtomicTypeEnums::AOT_G_MONTH_DAY)->createInstance(typeURI, typeName, value, context));
}

RefCountPointer<const ATGMonthOrDerived> ItemFactoryImpl::createGMonthOrDerived(const XMLCh* typeURI,
                                                                                const XMLCh* typeName,
                                                                                const XMLCh* value,
                                                                                const DynamicContext* context) {
  return narrow<ATGMonthOrDerived>(
      factoryFor(AnyAtomicTypeEnums::AOT_G_MONTH)->createInstance(typeURI, typeName, value, context));
}

RefCountPointer<const ATGYearMonthOrDerived> ItemFactoryImpl::createGYearMonthOrDerived(const XMLCh* typeURI,
                                                                                        const XMLCh* typeName,
                                                                                        const XMLCh* value,
                                                                                        const DynamicContext* context) {
  return narrow<ATGYearMonthOrDerived>(
      factoryFor(AnyAtomicTypeEnums::AOT_G_YEAR_MONTH)->createInstance(typeURI, typeName, value, context));
}

RefCountPointer<const ATGYearOrDerived> ItemFactoryImpl::createGYearOrDerived(const XMLCh* typeURI,
                                                                              const XMLCh* typeName, const XMLCh* value,
                                                                              const DynamicContext* context) {
  return narrow<ATGYearOrDerived>(
      factoryFor(AnyAtomicTypeEnums::AOT_G_YEAR)->createInstance(typeURI, typeName, value, context));
}

RefCountPointer<const ATDurationOrDerived> ItemFactoryImpl::createDayTimeDuration(const MAPM& seconds,
                                                                                  const DynamicContext* context) {
  // The months part is zero, as a dayTimeDuration requires; everything is carried in seconds.
  // 90061 seconds are 86400 + 3600 + 60 + 1, that is P1DT1H1M1S.
  return new ATDurationOrDerivedImpl(xs, ATDurationOrDerived::fgDT_DAYTIMEDURATION, MAPM(), seconds, context);
}

RefCountPointer<const ATDurationOrDerived> ItemFactoryImpl::createYearMonthDuration(const MAPM& months,
                                                                                    const DynamicContext* context) {
  // The mirror case: the seconds part is zero and the months carry the value, so 14 months are
  // P1Y2M. Swapping the two arguments would still compile, as both are of type MAPM.
  return new ATDurationOrDerivedImpl(xs, ATDurationOrDerived::fgDT_YEARMONTHDURATION, months, MAPM(), context);
}

RefCountPointer<const ATDurationOrDerived> ItemFactoryImpl::createDayTimeDuration(const XMLCh* value,
                                                                                  const DynamicContext* context) {
  // dayTimeDuration is a subtype of xs:duration, so the duration factory makes it under the
  // subtype's name. The name matters for validation: "P1Y" is a duration but not a
  // dayTimeDuration.
  return narrow<ATDurationOrDerived>(
      factoryFor(AnyAtomicTypeEnums::AOT_DURATION)
          ->createInstance(xs, ATDurationOrDerived::fgDT_DAYTIMEDURATION, value, context));
}

RefCountPointer<const ATDurationOrDerived> ItemFactoryImpl::createYearMonthDuration(const XMLCh* value,
                                                                                    const DynamicContext* context) {
  // Same factory with the other subtype's name, under which "P1M" is accepted and "P1D" is not.
  return narrow<ATDurationOrDerived>(
      factoryFor(AnyAtomicTypeEnums::AOT_DURATION)
          ->createInstance(xs, ATDurationOrDerived::fgDT_YEARMONTHDURATION, value, context));
}

// ---- strings, booleans, URIs and QNames ---------------------------------------

RefCountPointer<const ATStringOrDerived> ItemFactoryImpl::createString(const XMLCh* value,
                                                                       const DynamicContext* context) {
  return narrow<ATStringOrDerived>(createAnyText(AnyAtomicTypeEnums::AOT_STRING, value, context));
}

RefCountPointer<const ATStringOrDerived> ItemFactoryImpl::createStringOrDerived(const XMLCh* typeURI,
                                                                                const XMLCh* typeName,
                                                                                const XMLCh* value,
                                                                                const DynamicContext* context) {
  // Subtypes of xs:string do have rules, for instance on white space or allowed characters, so
  // their text takes the validating path, which createString leaves out.
  return narrow<ATStringOrDerived>(
      factoryFor(AnyAtomicTypeEnums::AOT_STRING)->createInstance(typeURI, typeName, value, context));
}

ItemFactory::AnyAtomicTypePtr ItemFactoryImpl::createUntypedAtomic(const XMLCh* value, const DynamicContext* context) {
  // Returns the general atomic type, so the result needs no narrowing.
  return createAnyText(AnyAtomicTypeEnums::AOT_UNTYPED_ATOMIC, value, context);
}

// Every text is an xs:string and an xs:untypedAtomic (no facets, white space
// preserved): these are made per item, without the validator's pass.
ItemFactory::AnyAtomicTypePtr ItemFactoryImpl::createAnyText(AnyAtomicTypeEnums::AtomicObjectType type,
                                                             const XMLCh* value, const DynamicContext* context) const {
  // Calls must be limited to types that accept every text. With any other type an invalid value
  // would get through, as nothing after this point looks at it. The type's URI and name are taken
  // from the factory, which keeps the label in step with the type asked for.
  const DatatypeFactory* factory = factoryFor(type);
  return factory->createInstanceNoCheck(factory->getPrimitiveTypeURI(), factory->getPrimitiveTypeName(), value,
                                        context);
}

RefCountPointer<const ATBooleanOrDerived> ItemFactoryImpl::createBoolean(bool value, const DynamicContext* context) {
  return createBooleanOrDerived(xs, SchemaSymbols::fgDT_BOOLEAN, value, context);
}

RefCountPointer<const ATBooleanOrDerived> ItemFactoryImpl::createBoolean(const BoolResult& value,
                                                                         const DynamicContext* context) {
  // The third state becomes a null pointer, not an item, so callers have to test the result before
  // using it.
  if (value == BoolResult::Null) return RefCountPointer<const ATBooleanOrDerived>();
  // Null is already gone here, so whatever is not True is False.
  return createBoolean(value == BoolResult::True, context);
}

RefCountPointer<const ATBooleanOrDerived> ItemFactoryImpl::createBoolean(const XMLCh* value,
                                                                         const DynamicContext* context) {
  // XML Schema allows four spellings of a boolean, "true", "false", "1" and "0"; the factory
  // decides on the text.
  return narrow<ATBooleanOrDerived>(factoryFor(AnyAtomicTypeEnums::AOT_BOOLEAN)->createInstance(value, context));
}

RefCountPointer<const ATBooleanOrDerived> ItemFactoryImpl::createBooleanOrDerived(const XMLCh* typeURI,
                                                                                  const XMLCh* typeName, bool value,
                                                                                  const DynamicContext* context) {
  // No validator is consulted for a bool, in contrast to numbers of a named type. The caller must
  // therefore pass the name of xs:boolean or of a type derived from it that admits this value.
  return new ATBooleanOrDerivedImpl(typeURI, typeName, value, context);
}

RefCountPointer<const ATBooleanOrDerived> ItemFactoryImpl::createBooleanOrDerived(const XMLCh* typeURI,
                                                                                  const XMLCh* typeName,
                                                                                  const XMLCh* value,
                                                                                  const DynamicContext* context) {
  // From text, by contrast, the named type is validated by the boolean factory.
  return narrow<ATBooleanOrDerived>(
      factoryFor(AnyAtomicTypeEnums::AOT_BOOLEAN)->createInstance(typeURI, typeName, value, context));
}

ItemFactory::AnyAtomicTypePtr ItemFactoryImpl::createAnyURI(const XMLCh* value, const DynamicContext* context) {
  return factoryFor(AnyAtomicTypeEnums::AOT_ANY_URI)->createInstance(value, context);
}

RefCountPointer<const ATQNameOrDerived> ItemFactoryImpl::createQName(const XMLCh* uri, const XMLCh* prefix,
                                                                     const XMLCh* name, const DynamicContext* context) {
  return createQNameOrDerived(xs, SchemaSymbols::fgDT_QNAME, uri, prefix, name, context);
}

RefCountPointer<const ATQNameOrDerived> ItemFactoryImpl::createQNameOrDerived(const XMLCh* typeURI,
                                                                              const XMLCh* typeName, const XMLCh* uri,
                                                                              const XMLCh* prefix, const XMLCh* name,
                                                                              const DynamicContext* context) {
  // Built before its parts are checked, but handed out only at the end. If a check raises, this
  // pointer frees the item.
  const RefCountPointer<const ATQNameOrDerived> made(
      new ATQNameOrDerivedImpl(typeURI, typeName, uri, prefix, name, context));
  MemoryManager* mm = context->getMemoryManager();
  const DatatypeFactory* uriFactory = factoryFor(AnyAtomicTypeEnums::AOT_ANY_URI);
  // A null URI means the name is in no namespace, so there is nothing to check. Otherwise the URI
  // must be a valid anyURI exactly as written.
  if (uri != nullptr && !uriFactory->checkInstance(uri, mm)) {
    // Called for its error alone, the item being discarded: it normally raises the validator's own
    // message. It can succeed when white space handling mends the text, and then the next line
    // refuses the value all the same.
    uriFactory->createInstance(uri, context);
    raiseRefused(uri, u"anyURI");
  }
  // NCName is derived from xs:string, so the string factory checks the local part under that type
  // name.
  const DatatypeFactory* stringFactory = factoryFor(AnyAtomicTypeEnums::AOT_STRING);
  if (!stringFactory->checkInstance(xs, SchemaSymbols::fgDT_NCNAME, name, mm)) {
    // Same two steps as for the URI. With " a" the check fails on the leading blank, creation may
    // accept the collapsed "a", and raiseRefused then raises FORG0001, since the item made above
    // still holds the name as passed in.
    stringFactory->createInstance(xs, SchemaSymbols::fgDT_NCNAME, name, context);
    raiseRefused(name, SchemaSymbols::fgDT_NCNAME);
  }
  return made;
}
