// What the five Gregorian value classes (gYearMonth, gYear, gMonthDay,
// gMonth, gDay) share beside their readers.
#pragma once

#include <vantor/items/ATGDayOrDerived.hpp>
#include <vantor/items/ATGMonthDayOrDerived.hpp>
#include <vantor/items/ATGMonthOrDerived.hpp>
#include <vantor/items/ATGYearMonthOrDerived.hpp>
#include <vantor/items/ATGYearOrDerived.hpp>
#include <vantor/items/impl/DateOrTimeImpl.hpp>
#include <vantor/utils/MAPM.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

/// The fields as written (those the type lacks stay zero), never shifted by
/// the timezone. A value compares through its reference instant: midnight of
/// its reference date (gYearMonth the last day of its month, gYear 1
/// January, gMonthDay its day in 1972, gMonth the last day of its month in
/// 1972, gDay its day in December 1972), minus its offset, or minus the
/// context's implicit timezone when it has no timezone.
template <class Interface, AnyAtomicTypeEnums::AtomicObjectType Index, const XMLCh* Name>
class GregorianImpl : public DateOrTimeImpl<Interface, Index, Name> {
public:
  const XMLCh* asString(const DynamicContext* context) const override;
  /// Another primitive type raises `IllegalArgumentException` (XPTY0004).
  bool equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const override;
  int compare(const typename Interface::Ptr& other, const DynamicContext* context) const override;
  typename Interface::Ptr setTimezone(const Timezone::Ptr& timezone, const DynamicContext* context) const override;

  /// The reference instant in seconds.
  MAPM buildReferenceDateTime(const DynamicContext* context) const;

protected:
  GregorianImpl(const XMLCh* typeURI, const XMLCh* typeName)
    : DateOrTimeImpl<Interface, Index, Name>(typeURI, typeName) {}
  ~GregorianImpl() override;

  /// The reference instant, `implicitTimezone` seconds taken when the value
  /// has no timezone.
  MAPM referenceInstant(const MAPM& implicitTimezone) const;

  MAPM year_;
  MAPM month_;
  MAPM day_;
};

#define VANTOR_GREGORIAN_IMPLS(prefix)                                               \
  prefix class GregorianImpl<ATGYearMonthOrDerived, AnyAtomicType::AOT_G_YEAR_MONTH, \
                             XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_YEARMONTH>;   \
  prefix class GregorianImpl<ATGYearOrDerived, AnyAtomicType::AOT_G_YEAR,            \
                             XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_YEAR>;        \
  prefix class GregorianImpl<ATGMonthDayOrDerived, AnyAtomicType::AOT_G_MONTH_DAY,   \
                             XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_MONTHDAY>;    \
  prefix class GregorianImpl<ATGMonthOrDerived, AnyAtomicType::AOT_G_MONTH,          \
                             XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_MONTH>;       \
  prefix class GregorianImpl<ATGDayOrDerived, AnyAtomicType::AOT_G_DAY, XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_DAY>;

// Defined once, in the library.
VANTOR_GREGORIAN_IMPLS(extern template)
