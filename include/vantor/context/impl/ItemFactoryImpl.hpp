// The item factory: atomic values from text through the datatype lookup, and from native values directly.
#pragma once

#include <vantor/context/ItemFactory.hpp>

// The Xerces-C macros open the library's own versioned namespace, so this declares the same
// `MemoryManager` the library defines. Written in a hand-made namespace block it could name a
// different type, and the constructor would no longer accept the library's managers.
XERCES_CPP_NAMESPACE_BEGIN
class MemoryManager;
XERCES_CPP_NAMESPACE_END

class DatatypeFactory;
// Used by pointer only, so the incomplete type is enough here. The destructor has to be defined
// where the full class is known, because deleting through an incomplete type would not reliably
// run its destructor.
class DatatypeLookup;
class DocumentCache;

/// Text forms go through the primitive type's `DatatypeFactory` and raise
/// its errors unchanged; native forms construct the value directly, and
/// their "OrDerived" variants then validate the canonical text against the
/// named type (`TypeNotFoundException` for an unknown type, FORG0001 for a
/// text the type refuses). Values are new heap items, except the cached
/// integers of `createInteger(int)`.
class ItemFactoryImpl : public ItemFactory {
public:
  /// Builds a `DatatypeLookup` over `documentCache` (borrowed; it must
  /// outlive the factory) in `mm`, and owns it.
  ItemFactoryImpl(const DocumentCache* documentCache, XERCES_CPP_NAMESPACE::MemoryManager* mm);
  /// Adopts `lookup`.
  explicit ItemFactoryImpl(DatatypeLookup* lookup);
  // Both constructors end with the factory owning its lookup, so whoever passed one to the
  // adopting constructor must not delete it as well.
  ~ItemFactoryImpl() override;
  // A copied factory would hold the same `datatypeLookup_` pointer, and both would own it.
  ItemFactoryImpl(const ItemFactoryImpl&) = delete;
  // Memberwise assignment would also drop the pointer to the lookup already held.
  ItemFactoryImpl& operator=(const ItemFactoryImpl&) = delete;

  // The answer has two parts, the returned index and `isPrimitive`, which is a reference, so a
  // caller that needs only the index must still supply a variable for it.
  AnyAtomicTypeEnums::AtomicObjectType getPrimitiveTypeIndex(const XMLCh* typeURI, const XMLCh* typeName,
                                                             bool& isPrimitive) const override;
  // The reverse direction, from index to name. Both outputs are references to pointers: the call
  // redirects the caller's pointers and fills no buffer.
  void getPrimitiveTypeName(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh*& typeURI,
                            const XMLCh*& typeName) const override;
  // With no type name given, the index alone has to select the datatype factory that reads
  // `value`.
  AnyAtomicTypePtr createDerivedFromAtomicType(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh* value,
                                               const DynamicContext* context) override;
  // The index tells which primitive type's factory handles the text, while the URI and local name
  // tell which type the value is to have, so the two must belong together: for a type derived from
  // xs:decimal, the decimal index.
  AnyAtomicTypePtr createDerivedFromAtomicType(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh* typeURI,
                                               const XMLCh* typeName, const XMLCh* value,
                                               const DynamicContext* context) override;
  // Here only the name is given, so the primitive type has to be found from it. A caller that
  // already knows the index can use the overload above.
  AnyAtomicTypePtr createDerivedFromAtomicType(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                               const DynamicContext* context) override;
  RefCountPointer<const ATDoubleOrDerived> createDouble(const MAPM& value, const DynamicContext* context) override;
  // A literal 0 selects this overload, since it converts to a null pointer without a constructor
  // call, while `MAPM` needs one. Pass an explicit `MAPM` for a numeric zero; the float and
  // decimal pairs below resolve the same way.
  RefCountPointer<const ATDoubleOrDerived> createDouble(const XMLCh* value, const DynamicContext* context) override;
  // Because the check runs on the canonical text, a pattern in the named type has to match that
  // spelling, whatever form the number had in the caller's source.
  RefCountPointer<const ATDoubleOrDerived> createDoubleOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                 const MAPM& value,
                                                                 const DynamicContext* context) override;
  RefCountPointer<const ATDoubleOrDerived> createDoubleOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                 const XMLCh* value,
                                                                 const DynamicContext* context) override;
  RefCountPointer<const ATFloatOrDerived> createFloat(const MAPM& value, const DynamicContext* context) override;
  RefCountPointer<const ATFloatOrDerived> createFloat(const XMLCh* value, const DynamicContext* context) override;
  RefCountPointer<const ATFloatOrDerived> createFloatOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                               const MAPM& value,
                                                               const DynamicContext* context) override;
  RefCountPointer<const ATFloatOrDerived> createFloatOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                               const XMLCh* value,
                                                               const DynamicContext* context) override;
  // Chosen for every built-in arithmetic argument, because converting to `int` ranks above
  // constructing a `MAPM`. Wider values are therefore narrowed before the call: with a 32-bit
  // `int`, 4294967297 arrives as 1, and 2.5 arrives as 2. Since small results may come from the
  // cache, two calls can return the same item, so pointer identity says nothing about where a
  // value came from.
  RefCountPointer<const ATDecimalOrDerived> createInteger(int value, const DynamicContext* context) override;
  // The form for integers that may not fit an `int`; the argument must already be a `MAPM` for
  // this overload to be picked.
  RefCountPointer<const ATDecimalOrDerived> createInteger(const MAPM& value, const DynamicContext* context) override;
  RefCountPointer<const ATDecimalOrDerived> createInteger(const XMLCh* value, const DynamicContext* context) override;
  // Shares the decimal item class with the other integers, as xs:nonNegativeInteger derives from
  // xs:decimal through xs:integer; the type name carried by the value, not its C++ class, tells
  // them apart.
  RefCountPointer<const ATDecimalOrDerived> createNonNegativeInteger(const MAPM& value,
                                                                     const DynamicContext* context) override;
  RefCountPointer<const ATDecimalOrDerived> createDecimal(const MAPM& value, const DynamicContext* context) override;
  RefCountPointer<const ATDecimalOrDerived> createDecimal(const XMLCh* value, const DynamicContext* context) override;
  // Validation is what enforces the range of a derived type: 200 as xs:byte has the canonical text
  // "200", which lies above the type's maximum of 127, so the call raises FORG0001.
  RefCountPointer<const ATDecimalOrDerived> createDecimalOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                   const MAPM& value,
                                                                   const DynamicContext* context) override;
  RefCountPointer<const ATDecimalOrDerived> createDecimalOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                   const XMLCh* value,
                                                                   const DynamicContext* context) override;
  // Dates, times and the Gregorian types below have text forms only, so a computed value must
  // first be written in its lexical form and then passes through the datatype factory like any
  // other text.
  RefCountPointer<const ATDateOrDerived> createDate(const XMLCh* value, const DynamicContext* context) override;
  RefCountPointer<const ATDateOrDerived> createDateOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                             const XMLCh* value,
                                                             const DynamicContext* context) override;
  RefCountPointer<const ATDateTimeOrDerived> createDateTime(const XMLCh* value, const DynamicContext* context) override;
  RefCountPointer<const ATDateTimeOrDerived> createDateTimeOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                     const XMLCh* value,
                                                                     const DynamicContext* context) override;
  RefCountPointer<const ATTimeOrDerived> createTime(const XMLCh* value, const DynamicContext* context) override;
  RefCountPointer<const ATTimeOrDerived> createTimeOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                             const XMLCh* value,
                                                             const DynamicContext* context) override;
  // The five Gregorian fragment types have no short form without a type name; to get the primitive
  // type itself, pass its own URI and local name.
  RefCountPointer<const ATGDayOrDerived> createGDayOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                             const XMLCh* value,
                                                             const DynamicContext* context) override;
  RefCountPointer<const ATGMonthDayOrDerived> createGMonthDayOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                       const XMLCh* value,
                                                                       const DynamicContext* context) override;
  RefCountPointer<const ATGMonthOrDerived> createGMonthOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                 const XMLCh* value,
                                                                 const DynamicContext* context) override;
  RefCountPointer<const ATGYearMonthOrDerived> createGYearMonthOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                         const XMLCh* value,
                                                                         const DynamicContext* context) override;
  RefCountPointer<const ATGYearOrDerived> createGYearOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                               const XMLCh* value,
                                                               const DynamicContext* context) override;
  RefCountPointer<const ATDurationOrDerived> createDayTimeDuration(const XMLCh* value,
                                                                   const DynamicContext* context) override;
  // The number is the whole duration in seconds: P1DT2H is 86400 + 7200 = 93600. A literal 0 would
  // select the text overload above, so zero needs an explicit `MAPM`.
  RefCountPointer<const ATDurationOrDerived> createDayTimeDuration(const MAPM& seconds,
                                                                   const DynamicContext* context) override;
  // Returns the same item class as the day-time form, so the C++ type does not keep the two kinds
  // of duration apart.
  RefCountPointer<const ATDurationOrDerived> createYearMonthDuration(const XMLCh* value,
                                                                     const DynamicContext* context) override;
  // Counts months, not seconds: P1Y2M is 12 + 2 = 14. The units stay separate because a month has
  // no fixed number of seconds.
  RefCountPointer<const ATDurationOrDerived> createYearMonthDuration(const MAPM& months,
                                                                     const DynamicContext* context) override;
  RefCountPointer<const ATStringOrDerived> createString(const XMLCh* value, const DynamicContext* context) override;
  RefCountPointer<const ATStringOrDerived> createStringOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                 const XMLCh* value,
                                                                 const DynamicContext* context) override;
  // The result is the general atomic pointer, not the string class that `createString` returns, so
  // callers cannot use it where a `ATStringOrDerived` is expected without a conversion.
  AnyAtomicTypePtr createUntypedAtomic(const XMLCh* value, const DynamicContext* context) override;
  // A narrow `char` literal would also land here, as a pointer converts to `bool`: "false" would
  // give true. Text must be passed as `XMLCh`, which matches the text overload exactly.
  RefCountPointer<const ATBooleanOrDerived> createBoolean(bool value, const DynamicContext* context) override;
  RefCountPointer<const ATBooleanOrDerived> createBoolean(const BoolResult& value,
                                                          const DynamicContext* context) override;
  RefCountPointer<const ATBooleanOrDerived> createBoolean(const XMLCh* value, const DynamicContext* context) override;
  // The fourth-from-last choice of overload rests on `value` alone, with the same rule as
  // `createBoolean`: `XMLCh` text goes to the form below, other pointers turn into `bool`.
  RefCountPointer<const ATBooleanOrDerived> createBooleanOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                   bool value, const DynamicContext* context) override;
  RefCountPointer<const ATBooleanOrDerived> createBooleanOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                   const XMLCh* value,
                                                                   const DynamicContext* context) override;
  AnyAtomicTypePtr createAnyURI(const XMLCh* value, const DynamicContext* context) override;
  // Takes the name already split and resolved, so no namespace lookup for the prefix is asked of
  // the caller's context. All three parts have the same C++ type and the compiler cannot notice a
  // swap: the order is URI, prefix, local name.
  RefCountPointer<const ATQNameOrDerived> createQName(const XMLCh* uri, const XMLCh* prefix, const XMLCh* name,
                                                      const DynamicContext* context) override;
  // Five pointers of one type follow each other: the first two name the type, the last three make
  // up the value, in the order of `createQName`.
  RefCountPointer<const ATQNameOrDerived> createQNameOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                               const XMLCh* uri, const XMLCh* prefix, const XMLCh* name,
                                                               const DynamicContext* context) override;

private:
  /// The factory of a primitive index; an index outside 0 to 22 raises `TypeNotFoundException`.
  const DatatypeFactory* factoryFor(AnyAtomicTypeEnums::AtomicObjectType type) const;
  /// A value of `type`, which accepts every text, made without validation.
  AnyAtomicTypePtr createAnyText(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh* value,
                                 const DynamicContext* context) const;

  // Owned, and set by either constructor. The const methods reach it through this pointer, whose
  // constness does not extend to the lookup itself.
  DatatypeLookup* datatypeLookup_;
};
