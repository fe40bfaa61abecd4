// The interface of xs:time values and of the types derived from it.
#pragma once

#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/DateOrTimeType.hpp>
#include <vantor/items/Timezone.hpp>

/// A time of day. Times compare and subtract as instants on 31 December
/// 1972 (under the context's implicit timezone when they have no timezone);
/// arithmetic wraps around midnight. Results are new values, or items from
/// the context's item factory.
class ATTimeOrDerived : public DateOrTimeType {
public:
  typedef RefCountPointer<const ATTimeOrDerived> Ptr;

  ~ATTimeOrDerived() override;

  /// −1, 0 or 1.
  virtual int compare(const ATTimeOrDerived::Ptr& other, const DynamicContext* context) const = 0;
  /// xs:nonNegativeInteger values.
  virtual ATDecimalOrDerived::Ptr getHours(const DynamicContext* context) const = 0;
  virtual ATDecimalOrDerived::Ptr getMinutes(const DynamicContext* context) const = 0;
  /// An xs:decimal, with the fraction.
  virtual ATDecimalOrDerived::Ptr getSeconds(const DynamicContext* context) const = 0;
  /// The stored timezone, which may be null; ask `hasTimezone` first.
  virtual Timezone::Ptr getTimezone() const = 0;
  /// The same wall-clock time in `timezone`; null strips the timezone.
  virtual ATTimeOrDerived::Ptr setTimezone(const Timezone::Ptr& timezone, const DynamicContext* context) const = 0;
  /// The same instant in the timezone of the xs:dayTimeDuration; a time
  /// without a timezone gets it attached.
  virtual ATTimeOrDerived::Ptr addTimezone(const ATDurationOrDerived::Ptr& timezone,
                                           const DynamicContext* context) const = 0;
  virtual ATTimeOrDerived::Ptr addDayTimeDuration(const ATDurationOrDerived::Ptr& dayTime,
                                                  const DynamicContext* context) const = 0;
  virtual ATTimeOrDerived::Ptr subtractDayTimeDuration(const ATDurationOrDerived::Ptr& dayTime,
                                                       const DynamicContext* context) const = 0;
  /// This time minus `other` on the reference day, as an xs:dayTimeDuration.
  virtual ATDurationOrDerived::Ptr subtractTime(const ATTimeOrDerived::Ptr& other,
                                                const DynamicContext* context) const = 0;
};
