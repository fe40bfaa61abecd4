// The value class of xs:dateTime and of the types derived from it.
#pragma once

#include <vantor/items/ATDateTimeOrDerived.hpp>
#include <vantor/items/impl/DateOrTimeImpl.hpp>
#include <vantor/utils/MAPM.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

/// Seconds on the absolute day scale (day number × 86400 plus the time of
/// day): the UTC instant when the value has a timezone, the wall-clock one
/// otherwise.
class ATDateTimeOrDerivedImpl : public DateOrTimeImpl<ATDateTimeOrDerived, AnyAtomicType::AOT_DATE_TIME,
                                                      XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_DATETIME> {
public:
  /// Reads `value`: a text outside the dateTime form or its ranges raises
  /// `XPath2TypeCastException` "Invalid representation of dateTime
  /// [err:FORG0001]", a timezone beyond ±14:00 FODT0003, a year beyond 32
  /// bits "Invalid representation of an int [err:FORG0001]".
  ATDateTimeOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                          const DynamicContext* context);
  ATDateTimeOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const MAPM& seconds,
                          const Timezone::Ptr& timezone, bool hasTimezone);
  ~ATDateTimeOrDerivedImpl() override;

  const XMLCh* asString(const DynamicContext* context) const override;
  /// Another primitive type raises `IllegalArgumentException` (XPTY0004).
  bool equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const override;
  /// To date, time and the Gregorian types by their fields, to the string
  /// types by the canonical text; every other target by the default cast.
  AnyAtomicType::Ptr castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                    const XMLCh* targetTypeName, const DynamicContext* context) const override;

  int compare(const ATDateTimeOrDerived::Ptr& other, const DynamicContext* context) const override;
  ATDecimalOrDerived::Ptr getYears(const DynamicContext* context) const override;
  ATDecimalOrDerived::Ptr getMonths(const DynamicContext* context) const override;
  ATDecimalOrDerived::Ptr getDays(const DynamicContext* context) const override;
  ATDecimalOrDerived::Ptr getHours(const DynamicContext* context) const override;
  ATDecimalOrDerived::Ptr getMinutes(const DynamicContext* context) const override;
  ATDecimalOrDerived::Ptr getSeconds(const DynamicContext* context) const override;
  Timezone::Ptr getTimezone() const override { return timezone_; }
  ATDateTimeOrDerived::Ptr setTimezone(const Timezone::Ptr& timezone, const DynamicContext* context) const override;
  ATDateTimeOrDerived::Ptr addTimezone(const ATDurationOrDerived::Ptr& timezone,
                                       const DynamicContext* context) const override;
  ATDateTimeOrDerived::Ptr addYearMonthDuration(const ATDurationOrDerived::Ptr& yearMonth,
                                                const DynamicContext* context) const override;
  ATDateTimeOrDerived::Ptr addDayTimeDuration(const ATDurationOrDerived::Ptr& dayTime,
                                              const DynamicContext* context) const override;
  ATDateTimeOrDerived::Ptr subtractYearMonthDuration(const ATDurationOrDerived::Ptr& yearMonth,
                                                     const DynamicContext* context) const override;
  ATDateTimeOrDerived::Ptr subtractDayTimeDuration(const ATDurationOrDerived::Ptr& dayTime,
                                                   const DynamicContext* context) const override;
  ATDurationOrDerived::Ptr subtractDateTimeAsDayTimeDuration(const ATDateTimeOrDerived::Ptr& other,
                                                             const DynamicContext* context) const override;
  /// Counts whole months from `other` on; a partial month at the end is
  /// dropped (towards zero).
  ATDurationOrDerived::Ptr subtractDateTimeAsYearMonthDuration(const ATDateTimeOrDerived::Ptr& other,
                                                               const DynamicContext* context) const override;

  /// The same value `months` later on the calendar (earlier when negative).
  ATDateTimeOrDerived::Ptr addYearMonthDuration(const MAPM& months, const DynamicContext* context) const;
  ATDateTimeOrDerived::Ptr addDayTimeDuration(const MAPM& seconds, const DynamicContext* context) const;
  /// The calendar step on local seconds: the month moves by `months` (there
  /// is no year 0), the day is clamped to the new month's length and the time
  /// of day is kept. A new year beyond 32 bits raises FORG0001.
  static MAPM addYearMonthDuration(const MAPM& seconds, const MAPM& months);
  /// The UTC seconds of a dateTime text, `implicitTimezone` seconds taken
  /// for a text without a timezone; the constructor's errors.
  static MAPM parseDateTime(const XMLCh* dateTime, const MAPM& implicitTimezone);

private:
  void setDateTime(const XMLCh* dateTime);
  MAPM localSeconds() const { return seconds_ + offset(); }
  /// The seconds, or for a value without a timezone those of the instant
  /// under the context's implicit timezone.
  MAPM utcSeconds(const DynamicContext* context) const;

  MAPM seconds_;
};
