// The value class of xs:date and of the types derived from it.
#pragma once

#include <vantor/items/ATDateOrDerived.hpp>
#include <vantor/items/impl/DateOrTimeImpl.hpp>
#include <vantor/utils/MAPM.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

/// Seconds on the absolute day scale of the date's local midnight, minus the
/// offset when the date has a timezone: the local seconds are always whole days.
class ATDateOrDerivedImpl
  : public DateOrTimeImpl<ATDateOrDerived, AnyAtomicType::AOT_DATE, XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_DATE> {
public:
  /// Reads `value`: a text outside the date form or its ranges raises
  /// `XPath2TypeCastException` "Invalid representation of date
  /// [err:FORG0001]", a timezone beyond ±14:00 FODT0003.
  ATDateOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value, const DynamicContext* context);
  ATDateOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const MAPM& seconds, const Timezone::Ptr& timezone,
                      bool hasTimezone);
  ~ATDateOrDerivedImpl() override;

  const XMLCh* asString(const DynamicContext* context) const override;
  /// Another primitive type raises `IllegalArgumentException` (XPTY0004).
  bool equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const override;
  /// To dateTime (at midnight) and the Gregorian types by its fields, to the
  /// string types by the canonical text; every other target by the default cast.
  AnyAtomicType::Ptr castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                    const XMLCh* targetTypeName, const DynamicContext* context) const override;

  int compare(const ATDateOrDerived::Ptr& other, const DynamicContext* context) const override;
  ATDecimalOrDerived::Ptr getYears(const DynamicContext* context) const override;
  ATDecimalOrDerived::Ptr getMonths(const DynamicContext* context) const override;
  ATDecimalOrDerived::Ptr getDays(const DynamicContext* context) const override;
  Timezone::Ptr getTimezone() const override { return timezone_; }
  ATDateOrDerived::Ptr setTimezone(const Timezone::Ptr& timezone, const DynamicContext* context) const override;
  ATDateOrDerived::Ptr addTimezone(const ATDurationOrDerived::Ptr& timezone,
                                   const DynamicContext* context) const override;
  ATDateOrDerived::Ptr addYearMonthDuration(const ATDurationOrDerived::Ptr& yearMonth,
                                            const DynamicContext* context) const override;
  ATDateOrDerived::Ptr addDayTimeDuration(const ATDurationOrDerived::Ptr& dayTime,
                                          const DynamicContext* context) const override;
  ATDateOrDerived::Ptr subtractYearMonthDuration(const ATDurationOrDerived::Ptr& yearMonth,
                                                 const DynamicContext* context) const override;
  ATDateOrDerived::Ptr subtractDayTimeDuration(const ATDurationOrDerived::Ptr& dayTime,
                                               const DynamicContext* context) const override;
  ATDurationOrDerived::Ptr subtractDate(const ATDateOrDerived::Ptr& other,
                                        const DynamicContext* context) const override;

  /// The UTC seconds of a date text, `implicitTimezone` seconds taken for a
  /// text without a timezone; the constructor's errors.
  static MAPM parseDate(const XMLCh* date, const MAPM& implicitTimezone);

private:
  void setDate(const XMLCh* date);
  MAPM localSeconds() const { return seconds_ + offset(); }
  MAPM utcSeconds(const DynamicContext* context) const;
  /// A date of the same type and timezone whose local midnight is `local`.
  ATDateOrDerived::Ptr withLocalSeconds(const MAPM& local) const;

  MAPM seconds_;
};
