// The common base of the eight date and time value interfaces.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>

/// Lets any atomic value be asked whether it is a date or time value and,
/// if so, whether it carries a timezone.
class DateOrTimeType : public AnyAtomicType {
public:
  ~DateOrTimeType() override;

  /// True.
  bool isDateOrTimeTypeValue() const override;
  /// Only this flag says whether the value has a timezone; a value without
  /// one may still hold a timezone object of offset zero.
  virtual bool hasTimezone() const = 0;
};
