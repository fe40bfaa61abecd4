// The interface of xs:date values and of the types derived from it.
#pragma once

#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/DateOrTimeType.hpp>
#include <vantor/items/Timezone.hpp>

/// A day of the proleptic Gregorian calendar, compared and subtracted as the
/// instant of its local midnight (under the context's implicit timezone when
/// it has no timezone). Results are new values, or items from the context's
/// item factory.
class ATDateOrDerived : public DateOrTimeType {
public:
  typedef RefCountPointer<const ATDateOrDerived> Ptr;

  ~ATDateOrDerived() override;

  /// −1, 0 or 1.
  virtual int compare(const ATDateOrDerived::Ptr& other, const DynamicContext* context) const = 0;
  /// An xs:integer.
  virtual ATDecimalOrDerived::Ptr getYears(const DynamicContext* context) const = 0;
  /// xs:nonNegativeInteger values.
  virtual ATDecimalOrDerived::Ptr getMonths(const DynamicContext* context) const = 0;
  virtual ATDecimalOrDerived::Ptr getDays(const DynamicContext* context) const = 0;
  /// The stored timezone, which may be null; ask `hasTimezone` first.
  virtual Timezone::Ptr getTimezone() const = 0;
  /// The same local date in `timezone`; null strips the timezone.
  virtual ATDateOrDerived::Ptr setTimezone(const Timezone::Ptr& timezone, const DynamicContext* context) const = 0;
  /// The date on which the old midnight falls in the new timezone (an
  /// xs:dayTimeDuration); a date without a timezone gets it attached.
  virtual ATDateOrDerived::Ptr addTimezone(const ATDurationOrDerived::Ptr& timezone,
                                           const DynamicContext* context) const = 0;
  virtual ATDateOrDerived::Ptr addYearMonthDuration(const ATDurationOrDerived::Ptr& yearMonth,
                                                    const DynamicContext* context) const = 0;
  /// Any time of day left over is dropped.
  virtual ATDateOrDerived::Ptr addDayTimeDuration(const ATDurationOrDerived::Ptr& dayTime,
                                                  const DynamicContext* context) const = 0;
  virtual ATDateOrDerived::Ptr subtractYearMonthDuration(const ATDurationOrDerived::Ptr& yearMonth,
                                                         const DynamicContext* context) const = 0;
  virtual ATDateOrDerived::Ptr subtractDayTimeDuration(const ATDurationOrDerived::Ptr& dayTime,
                                                       const DynamicContext* context) const = 0;
  /// This date minus `other`, as an xs:dayTimeDuration.
  virtual ATDurationOrDerived::Ptr subtractDate(const ATDateOrDerived::Ptr& other,
                                                const DynamicContext* context) const = 0;
};
