// The one place where the engine makes atomic values from text or native values.
#pragma once

#include <vantor/events/AnyAtomicTypeEnums.hpp>
#include <vantor/memory/ReferenceCounted.hpp>

#include <xercesc/util/XMemory.hpp>
#include <xercesc/util/XercesDefs.hpp>

// Declarations are enough here because the interface uses these classes only through pointers,
// references and `RefCountPointer` results. Code that calls members of a returned value must
// include the header that defines its class.
class AnyAtomicType;
class ATBooleanOrDerived;
class ATDateOrDerived;
class ATDateTimeOrDerived;
class ATDecimalOrDerived;
class ATDoubleOrDerived;
class ATDurationOrDerived;
class ATFloatOrDerived;
class ATGDayOrDerived;
class ATGMonthDayOrDerived;
class ATGMonthOrDerived;
class ATGYearMonthOrDerived;
class ATGYearOrDerived;
class ATQNameOrDerived;
class ATStringOrDerived;
class ATTimeOrDerived;
class BoolResult;
class DynamicContext;
class MAPM;

/// Every static context holds one, made by its configuration over the
/// context's document cache. Text forms validate the text (a value outside
/// the type's lexical space raises FORG0001, an unknown type
/// `TypeNotFoundException`); "OrDerived" forms name the value's type by
/// namespace URI and local name. Values are new counted items.
class ItemFactory : public XERCES_CPP_NAMESPACE::XMemory {
public:
  // Used where no narrower class appears in the signature, either because the type is known only
  // at run time or because none is declared here, as for untypedAtomic and anyURI. The pointee is
  // const, so holders of a shared value cannot change it through this pointer.
  typedef RefCountPointer<const AnyAtomicType> AnyAtomicTypePtr;

  // Virtual, so that deleting an implementation through an `ItemFactory` pointer runs its own
  // destructor. `StaticContext::setItemFactory` does not delete the factory it replaces, so
  // whoever swaps factories has to see to the old one.
  virtual ~ItemFactory();

  /// The primitive type of (typeURI, typeName); `isPrimitive` tells whether
  /// the name is itself primitive. An unknown type raises `TypeNotFoundException`.
  virtual AnyAtomicTypeEnums::AtomicObjectType getPrimitiveTypeIndex(const XMLCh* typeURI, const XMLCh* typeName,
                                                                     bool& isPrimitive) const = 0;
  // The reverse of `getPrimitiveTypeIndex`. The answer comes back by reassigning the two pointers
  // passed by reference, so a caller needs a pair of its own `const XMLCh*` variables and loses
  // what they pointed to before.
  virtual void getPrimitiveTypeName(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh*& typeURI,
                                    const XMLCh*& typeName) const = 0;

  // No type name is passed, so the index alone says what to make. This suits callers that hold a
  // primitive type as an enum value and would otherwise need a switch over the typed methods
  // below.
  virtual AnyAtomicTypePtr createDerivedFromAtomicType(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh* value,
                                                       const DynamicContext* context) = 0;
  // For callers that already know both the name and its primitive type. The two must agree: for
  // xs:integer, `type` is the index of xs:decimal, the one `getPrimitiveTypeIndex` reports for
  // that name. The three strings share one C++ type, so the compiler does not notice a swapped
  // URI, name or text.
  virtual AnyAtomicTypePtr createDerivedFromAtomicType(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh* typeURI,
                                                       const XMLCh* typeName, const XMLCh* value,
                                                       const DynamicContext* context) = 0;
  // The primitive type has to be found from the name here, which is why an unknown name can fail
  // before the text matters. The static result type is the general one; the concrete class depends
  // on the primitive type found.
  virtual AnyAtomicTypePtr createDerivedFromAtomicType(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                                       const DynamicContext* context) = 0;

  // A `MAPM` holds finite numbers only, so INF, -INF and NaN cannot be passed this way and need
  // the text overload.
  virtual RefCountPointer<const ATDoubleOrDerived> createDouble(const MAPM& value, const DynamicContext* context) = 0;
  // Takes the xs:double notation, including an exponent and the special values: "1.5E3", "INF" and
  // "NaN" are valid, while "infinity" raises FORG0001.
  virtual RefCountPointer<const ATDoubleOrDerived> createDouble(const XMLCh* value, const DynamicContext* context) = 0;
  virtual RefCountPointer<const ATDoubleOrDerived> createDoubleOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                         const MAPM& value,
                                                                         const DynamicContext* context) = 0;
  virtual RefCountPointer<const ATDoubleOrDerived> createDoubleOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                         const XMLCh* value,
                                                                         const DynamicContext* context) = 0;
  // As for doubles, the special values are reachable only through the text overload. A `MAPM` can
  // carry more digits than single precision holds, so do not expect to read the same number back
  // from the float.
  virtual RefCountPointer<const ATFloatOrDerived> createFloat(const MAPM& value, const DynamicContext* context) = 0;
  virtual RefCountPointer<const ATFloatOrDerived> createFloat(const XMLCh* value, const DynamicContext* context) = 0;
  virtual RefCountPointer<const ATFloatOrDerived> createFloatOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                       const MAPM& value,
                                                                       const DynamicContext* context) = 0;
  virtual RefCountPointer<const ATFloatOrDerived> createFloatOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                       const XMLCh* value,
                                                                       const DynamicContext* context) = 0;

  // An unsigned or wider integer argument also converts to int and selects this overload without
  // an error. With a 32-bit int, a `std::size_t` of 4294967297 typically arrives as 1, so build a
  // `MAPM` for values that may exceed the range of int.
  virtual RefCountPointer<const ATDecimalOrDerived> createInteger(int value, const DynamicContext* context) = 0;
  // The result is a decimal class because xs:integer is derived from xs:decimal. A `MAPM` can hold
  // a fraction, which the signature cannot rule out, so pass a whole number.
  virtual RefCountPointer<const ATDecimalOrDerived> createInteger(const MAPM& value, const DynamicContext* context) = 0;
  // Stricter than `createDecimal`: "12" is valid for both, but "12.5" raises FORG0001 here.
  virtual RefCountPointer<const ATDecimalOrDerived> createInteger(const XMLCh* value,
                                                                  const DynamicContext* context) = 0;
  // The type's range starts at 0, so callers should not pass a negative number. There is no text
  // overload; text for this type goes through `createDecimalOrDerived` with the type's name.
  virtual RefCountPointer<const ATDecimalOrDerived> createNonNegativeInteger(const MAPM& value,
                                                                             const DynamicContext* context) = 0;
  virtual RefCountPointer<const ATDecimalOrDerived> createDecimal(const MAPM& value, const DynamicContext* context) = 0;
  // The decimal notation has no exponent: "1.50" is valid, while "1.5E0" raises FORG0001 although
  // `createDouble` takes it.
  virtual RefCountPointer<const ATDecimalOrDerived> createDecimal(const XMLCh* value,
                                                                  const DynamicContext* context) = 0;
  // Decimals, integers and all types derived from them share this result class, so the C++ type
  // does not tell them apart; the type name given here does.
  virtual RefCountPointer<const ATDecimalOrDerived> createDecimalOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                           const MAPM& value,
                                                                           const DynamicContext* context) = 0;
  virtual RefCountPointer<const ATDecimalOrDerived> createDecimalOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                           const XMLCh* value,
                                                                           const DynamicContext* context) = 0;

  // Dates and times are made from text only, so a computed value must first be written in its
  // lexical form, here YYYY-MM-DD with an optional timezone.
  virtual RefCountPointer<const ATDateOrDerived> createDate(const XMLCh* value, const DynamicContext* context) = 0;
  virtual RefCountPointer<const ATDateOrDerived> createDateOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                     const XMLCh* value,
                                                                     const DynamicContext* context) = 0;
  // Needs both parts joined by "T"; a date alone raises FORG0001 rather than being completed with
  // midnight.
  virtual RefCountPointer<const ATDateTimeOrDerived> createDateTime(const XMLCh* value,
                                                                    const DynamicContext* context) = 0;
  virtual RefCountPointer<const ATDateTimeOrDerived> createDateTimeOrDerived(const XMLCh* typeURI,
                                                                             const XMLCh* typeName, const XMLCh* value,
                                                                             const DynamicContext* context) = 0;
  virtual RefCountPointer<const ATTimeOrDerived> createTime(const XMLCh* value, const DynamicContext* context) = 0;
  virtual RefCountPointer<const ATTimeOrDerived> createTimeOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                     const XMLCh* value,
                                                                     const DynamicContext* context) = 0;
  // The five Gregorian types have no short form, so even the built-in type must be named by the
  // caller. The text for a day starts with three hyphens, as in "---31".
  virtual RefCountPointer<const ATGDayOrDerived> createGDayOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                     const XMLCh* value,
                                                                     const DynamicContext* context) = 0;
  // The text starts with two hyphens in place of the missing year: --MM-DD.
  virtual RefCountPointer<const ATGMonthDayOrDerived> createGMonthDayOrDerived(const XMLCh* typeURI,
                                                                               const XMLCh* typeName,
                                                                               const XMLCh* value,
                                                                               const DynamicContext* context) = 0;
  // Two leading hyphens again, so December is "--12"; a bare "12" raises FORG0001.
  virtual RefCountPointer<const ATGMonthOrDerived> createGMonthOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                         const XMLCh* value,
                                                                         const DynamicContext* context) = 0;
  virtual RefCountPointer<const ATGYearMonthOrDerived> createGYearMonthOrDerived(const XMLCh* typeURI,
                                                                                 const XMLCh* typeName,
                                                                                 const XMLCh* value,
                                                                                 const DynamicContext* context) = 0;
  virtual RefCountPointer<const ATGYearOrDerived> createGYearOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                       const XMLCh* value,
                                                                       const DynamicContext* context) = 0;

  // Only days, hours, minutes and seconds may appear. "P1DT2H" is 86400 + 7200 = 93600 seconds,
  // the same value as the next overload makes from 93600. "PT1M" is one minute, but "P1M" is a
  // month and raises FORG0001.
  virtual RefCountPointer<const ATDurationOrDerived> createDayTimeDuration(const XMLCh* value,
                                                                           const DynamicContext* context) = 0;
  /// Zero months and `seconds`.
  virtual RefCountPointer<const ATDurationOrDerived> createDayTimeDuration(const MAPM& seconds,
                                                                           const DynamicContext* context) = 0;
  // Only years and months may appear: "P1Y2M" is 12 + 2 = 14 months, and "P1D" raises FORG0001.
  virtual RefCountPointer<const ATDurationOrDerived> createYearMonthDuration(const XMLCh* value,
                                                                             const DynamicContext* context) = 0;
  /// `months` and zero seconds.
  virtual RefCountPointer<const ATDurationOrDerived> createYearMonthDuration(const MAPM& months,
                                                                             const DynamicContext* context) = 0;

  virtual RefCountPointer<const ATStringOrDerived> createString(const XMLCh* value, const DynamicContext* context) = 0;
  // The named type can narrow what is accepted: "a:b" is a valid xs:string but raises FORG0001 as
  // an xs:NCName.
  virtual RefCountPointer<const ATStringOrDerived> createStringOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                         const XMLCh* value,
                                                                         const DynamicContext* context) = 0;
  virtual AnyAtomicTypePtr createUntypedAtomic(const XMLCh* value, const DynamicContext* context) = 0;

  // Beware of implicit conversions: a plain `const char*` is not an `XMLCh` string but does
  // convert to bool, so the literal "false" would select this overload and yield true. Text must
  // be passed as `XMLCh`.
  virtual RefCountPointer<const ATBooleanOrDerived> createBoolean(bool value, const DynamicContext* context) = 0;
  /// Null for `BoolResult::Null`.
  virtual RefCountPointer<const ATBooleanOrDerived> createBoolean(const BoolResult& value,
                                                                  const DynamicContext* context) = 0;
  // The valid words are "true", "false", "1" and "0", and case matters: "TRUE" raises FORG0001.
  virtual RefCountPointer<const ATBooleanOrDerived> createBoolean(const XMLCh* value,
                                                                  const DynamicContext* context) = 0;
  /// Not validated against the named type.
  virtual RefCountPointer<const ATBooleanOrDerived> createBooleanOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                           bool value,
                                                                           const DynamicContext* context) = 0;
  // Unlike the bool overload above, this one checks the text against the named type, so use it
  // when a derived type may restrict the value.
  virtual RefCountPointer<const ATBooleanOrDerived> createBooleanOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                           const XMLCh* value,
                                                                           const DynamicContext* context) = 0;

  // The result is typed as anyURI, not as a string, although the C++ result type shows neither.
  virtual AnyAtomicTypePtr createAnyURI(const XMLCh* value, const DynamicContext* context) = 0;

  /// The namespace URI must be a valid anyURI and the local name an NCName;
  /// the prefix is not checked.
  virtual RefCountPointer<const ATQNameOrDerived> createQName(const XMLCh* uri, const XMLCh* prefix, const XMLCh* name,
                                                              const DynamicContext* context) = 0;
  // Two names are passed in a row: the first two strings name the value's type, the last three are
  // the QName itself. Mixing up `typeURI` and `uri` compiles, so check the order at each call.
  virtual RefCountPointer<const ATQNameOrDerived> createQNameOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                       const XMLCh* uri, const XMLCh* prefix,
                                                                       const XMLCh* name,
                                                                       const DynamicContext* context) = 0;
};
