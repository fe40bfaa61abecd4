// The common base of the date and time value interfaces.
#include <vantor/items/DateOrTimeType.hpp>

DateOrTimeType::~DateOrTimeType() = default;

bool DateOrTimeType::isDateOrTimeTypeValue() const {
  return true;
}
