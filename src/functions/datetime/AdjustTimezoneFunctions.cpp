// fn:adjust-date-to-timezone, fn:adjust-dateTime-to-timezone and fn:adjust-time-to-timezone.
#include <vantor/functions/datetime/AdjustTimezoneFunctions.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDateOrDerived.hpp>
#include <vantor/items/ATDateTimeOrDerived.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/ATTimeOrDerived.hpp>
#include <vantor/items/Timezone.hpp>

namespace {

/// The timezone as the `Timezone` class accepts it; a duration that does
/// not survive the round trip is refused as well.
void checkTimezone(const ATDurationOrDerived::Ptr& zone, DynamicContext* context, const XMLCh* operation,
                   const LocationInfo* location) {
  // The constructor may itself refuse the duration; such an error gets its query position in
  // `adjusted`.
  const Timezone::Ptr timezone(new Timezone(zone, context));
  // Converting back and comparing shows whether `Timezone` dropped a part of the duration that it
  // cannot hold.
  if (!zone->equals(timezone->asDayTimeDuration(context), context))
    VANTOR_RAISE(FunctionException, operation, u"Invalid timezone value [err:FODT0003]", location);
}

template <class Value>
Sequence adjustedValue(const XQFunction& call, DynamicContext* context, const XMLCh* operation) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  const Sequence values = call.getParamNumber(1, context)->toSequence(context);
  // An empty value ends the call before the second argument is looked at, so an unusable timezone
  // is not reported in that case.
  if (values.isEmpty()) return Sequence(mm);
  // The cast relies on the argument having been converted to the type in the signature. `value`
  // refers to an item held by `values`, which therefore has to stay in scope.
  const Value& value = static_cast<const Value&>(*values.first());
  ATDurationOrDerived::Ptr zone;
  if (call.getNumArgs() == 1) {
    // One argument means the implicit timezone, which comes from the context and does not go
    // through `checkTimezone`.
    zone = context->getImplicitTimezone();
  } else {
    const Sequence zones = call.getParamNumber(2, context)->toSequence(context);
    // An empty second argument differs from a missing one: it removes the timezone and leaves the
    // clock value alone, so 10:00:00-07:00 becomes 10:00:00.
    if (zones.isEmpty()) return Sequence(value.setTimezone(Timezone::Ptr(), context), mm);
    // The counted pointer keeps the duration alive after `zones` is gone.
    zone = static_cast<const ATDurationOrDerived*>(zones.first().get());
    checkTimezone(zone, context, operation, &call);
  }
  // A value that has a timezone keeps its instant and is moved: 10:00:00-07:00 adjusted to minus
  // ten hours is 07:00:00-10:00. A value without one just receives the timezone.
  return Sequence(value.addTimezone(zone, context), mm);
}

template <class Value>
Sequence adjusted(const XQFunction& call, DynamicContext* context, const XMLCh* operation) {
  try {
    return adjustedValue<Value>(call, context, operation);
  } catch (XQException& e) {
    // The timezone's range errors carry no query position: they get the call's.
    if (e.getQueryLine() == 0) e.setXQueryPosition(&call);
    throw;
  }
}

}  // namespace

// The operation names spell "TimeZone" where the class names have "Timezone".
#define VANTOR_ADJUST_TIMEZONE_FUNCTION(Class, localName, Value, valueType, operation)                            \
  VANTOR_BUILT_IN_FUNCTION_BASICS(Class, XQFunction, localName,                                                   \
                                  "($arg as " valueType "?, $timezone as xs:dayTimeDuration?) as " valueType "?") \
  ASTNode* Class::staticTypingImpl(StaticContext* context) {                                                      \
    staticAnalysis_.clearExceptType();                                                                            \
    if (getNumArgs() == 1) staticAnalysis_.implicitTimezoneUsed(true);                                            \
    calculateSRCForArguments(context, false);                                                                     \
    return this;                                                                                                  \
  }                                                                                                               \
  Sequence Class::createSequence(DynamicContext* context, int) const {                                            \
    return adjusted<Value>(*this, context, operation);                                                            \
  }

// The value class and the type name must describe the same type, because `adjustedValue` casts
// without a check. The implicit timezone is recorded as used only for the form with one argument,
// as the other form does not read it.
VANTOR_ADJUST_TIMEZONE_FUNCTION(FunctionAdjustDateToTimezone, u"adjust-date-to-timezone", ATDateOrDerived, "xs:date",
                                u"FunctionAdjustDateToTimeZone::createSequence")
VANTOR_ADJUST_TIMEZONE_FUNCTION(FunctionAdjustDateTimeToTimezone, u"adjust-dateTime-to-timezone", ATDateTimeOrDerived,
                                "xs:dateTime", u"FunctionAdjustDateTimeToTimeZone::createSequence")
VANTOR_ADJUST_TIMEZONE_FUNCTION(FunctionAdjustTimeToTimezone, u"adjust-time-to-timezone", ATTimeOrDerived, "xs:time",
                                u"FunctionAdjustTimeToTimeZone::createSequence")

#undef VANTOR_ADJUST_TIMEZONE_FUNCTION
