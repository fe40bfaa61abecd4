// fn:timezone-from-date, fn:timezone-from-dateTime and fn:timezone-from-time.
#include <vantor/functions/datetime/TimezoneFunctions.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/ATDateOrDerived.hpp>
#include <vantor/items/ATDateTimeOrDerived.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/ATTimeOrDerived.hpp>
#include <vantor/items/Timezone.hpp>

namespace {

// Returns the timezone of a date, dateTime or time as an xs:dayTimeDuration, so +02:00 gives PT2H.
// One template holds the logic, and the macro below binds it to a function name and value class.
template <class Value>
Sequence timezoneOf(const Item::Ptr& item, DynamicContext* context) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  if (item.isNull()) return Sequence(mm);
  const Value& value = static_cast<const Value&>(*item);
  // A value without a timezone gives the empty sequence; the implicit timezone is not put in its
  // place.
  if (!value.hasTimezone()) return Sequence(mm);
  return Sequence(value.getTimezone()->asDayTimeDuration(context), mm);
}

}  // namespace

// Value and argumentType must describe the same type, because timezoneOf casts to Value unchecked.
#define VANTOR_TIMEZONE_FUNCTION(Class, localName, Value, argumentType)                                               \
  VANTOR_BUILT_IN_FUNCTION_BASICS(Class, XQFunction, localName, "($arg as " argumentType "?) as xs:dayTimeDuration?") \
  Sequence Class::createSequence(DynamicContext* context, int) const {                                                \
    return timezoneOf<Value>(getParamNumber(1, context)->next(context), context);                                     \
  }

VANTOR_TIMEZONE_FUNCTION(FunctionTimezoneFromDate, u"timezone-from-date", ATDateOrDerived, "xs:date")
VANTOR_TIMEZONE_FUNCTION(FunctionTimezoneFromDateTime, u"timezone-from-dateTime", ATDateTimeOrDerived, "xs:dateTime")
VANTOR_TIMEZONE_FUNCTION(FunctionTimezoneFromTime, u"timezone-from-time", ATTimeOrDerived, "xs:time")

#undef VANTOR_TIMEZONE_FUNCTION
