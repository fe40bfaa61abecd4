// fn:adjust-date-to-timezone, fn:adjust-dateTime-to-timezone and
// fn:adjust-time-to-timezone, one class each, differing only in the value
// class.
#pragma once

#include <vantor/functions/BuiltInFunctionClass.hpp>
#include <vantor/functions/XQFunction.hpp>

/// An empty first argument gives the empty sequence without the timezone
/// being evaluated. An empty timezone removes the value's timezone and
/// keeps its clock value; a timezone (the implicit one when the call has
/// one argument) moves a value that has one to the same instant there and
/// is attached to a value that has none. A timezone beyond ±14:00 or not in
/// whole minutes raises FODT0003.
#define VANTOR_ADJUST_TIMEZONE_FUNCTION(Class)                                                                        \
  VANTOR_BUILT_IN_FUNCTION_CLASS(Class, XQFunction, 1, 2, ASTNode* staticTypingImpl(StaticContext* context) override; \
                                 Sequence createSequence(DynamicContext* context, int flags) const override;)

VANTOR_ADJUST_TIMEZONE_FUNCTION(FunctionAdjustDateToTimezone)
VANTOR_ADJUST_TIMEZONE_FUNCTION(FunctionAdjustDateTimeToTimezone)
VANTOR_ADJUST_TIMEZONE_FUNCTION(FunctionAdjustTimeToTimezone)

#undef VANTOR_ADJUST_TIMEZONE_FUNCTION
