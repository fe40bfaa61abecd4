// The interface of xs:dateTime values and of the types derived from it.
#pragma once

#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/DateOrTimeType.hpp>
#include <vantor/items/Timezone.hpp>

/// An instant of the proleptic Gregorian calendar. Components are those of
/// the local (wall-clock) time; comparisons and differences use UTC, taking
/// the context's implicit timezone for a value without a timezone. Results
/// are new values, or items from the context's item factory.
class ATDateTimeOrDerived : public DateOrTimeType {
public:
  typedef RefCountPointer<const ATDateTimeOrDerived> Ptr;

  ~ATDateTimeOrDerived() override;

  /// −1, 0 or 1.
  virtual int compare(const ATDateTimeOrDerived::Ptr& other, const DynamicContext* context) const = 0;
  /// An xs:integer.
  virtual ATDecimalOrDerived::Ptr getYears(const DynamicContext* context) const = 0;
  /// xs:nonNegativeInteger values.
  virtual ATDecimalOrDerived::Ptr getMonths(const DynamicContext* context) const = 0;
  virtual ATDecimalOrDerived::Ptr getDays(const DynamicContext* context) const = 0;
  virtual ATDecimalOrDerived::Ptr getHours(const DynamicContext* context) const = 0;
  virtual ATDecimalOrDerived::Ptr getMinutes(const DynamicContext* context) const = 0;
  /// An xs:decimal, with the fraction.
  virtual ATDecimalOrDerived::Ptr getSeconds(const DynamicContext* context) const = 0;
  /// The stored timezone, which may be null; ask `hasTimezone` first.
  virtual Timezone::Ptr getTimezone() const = 0;
  /// The same wall-clock time in `timezone`; null strips the timezone.
  virtual ATDateTimeOrDerived::Ptr setTimezone(const Timezone::Ptr& timezone, const DynamicContext* context) const = 0;
  /// The same instant in the timezone of the xs:dayTimeDuration; a value
  /// without a timezone gets it attached. An invalid timezone raises FODT0003.
  virtual ATDateTimeOrDerived::Ptr addTimezone(const ATDurationOrDerived::Ptr& timezone,
                                               const DynamicContext* context) const = 0;
  virtual ATDateTimeOrDerived::Ptr addYearMonthDuration(const ATDurationOrDerived::Ptr& yearMonth,
                                                        const DynamicContext* context) const = 0;
  virtual ATDateTimeOrDerived::Ptr addDayTimeDuration(const ATDurationOrDerived::Ptr& dayTime,
                                                      const DynamicContext* context) const = 0;
  virtual ATDateTimeOrDerived::Ptr subtractYearMonthDuration(const ATDurationOrDerived::Ptr& yearMonth,
                                                             const DynamicContext* context) const = 0;
  virtual ATDateTimeOrDerived::Ptr subtractDayTimeDuration(const ATDurationOrDerived::Ptr& dayTime,
                                                           const DynamicContext* context) const = 0;
  /// This instant minus `other`, as an xs:dayTimeDuration.
  virtual ATDurationOrDerived::Ptr subtractDateTimeAsDayTimeDuration(const ATDateTimeOrDerived::Ptr& other,
                                                                     const DynamicContext* context) const = 0;
  /// The whole months from `other` to this instant, as an xs:yearMonthDuration.
  virtual ATDurationOrDerived::Ptr subtractDateTimeAsYearMonthDuration(const ATDateTimeOrDerived::Ptr& other,
                                                                       const DynamicContext* context) const = 0;
};
