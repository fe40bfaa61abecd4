// fn:timezone-from-date, fn:timezone-from-dateTime and fn:timezone-from-time,
// one class each, differing only in the value class.
#pragma once

#include <vantor/functions/BuiltInFunctionClass.hpp>
#include <vantor/functions/XQFunction.hpp>

/// The value's timezone as an xs:dayTimeDuration (PT0S for UTC); the empty
/// sequence for an empty argument or a value without timezone.
#define VANTOR_TIMEZONE_FUNCTION(Class)                   \
  VANTOR_BUILT_IN_FUNCTION_CLASS(Class, XQFunction, 1, 1, \
                                 Sequence createSequence(DynamicContext* context, int flags) const override;)

VANTOR_TIMEZONE_FUNCTION(FunctionTimezoneFromDate)
VANTOR_TIMEZONE_FUNCTION(FunctionTimezoneFromDateTime)
VANTOR_TIMEZONE_FUNCTION(FunctionTimezoneFromTime)

#undef VANTOR_TIMEZONE_FUNCTION
