// fn:current-date, fn:current-dateTime and fn:current-time: the moment of
// the execution, one class each.
#pragma once

#include <vantor/functions/BuiltInFunctionClass.hpp>
#include <vantor/functions/XQFunction.hpp>

/// The dynamic context's current time, fixed for one execution, as the
/// local clock value in the context's implicit timezone and carrying that
/// timezone; so two calls in one execution agree, with each other and with
/// fn:implicit-timezone. Typing marks the current time and the implicit
/// timezone as used, which keeps the calls from being folded.
#define VANTOR_CURRENT_TIME_FUNCTION(Class)                                                                           \
  VANTOR_BUILT_IN_FUNCTION_CLASS(Class, XQFunction, 0, 0, ASTNode* staticTypingImpl(StaticContext* context) override; \
                                 Sequence createSequence(DynamicContext* context, int flags) const override;)

VANTOR_CURRENT_TIME_FUNCTION(FunctionCurrentDate)
VANTOR_CURRENT_TIME_FUNCTION(FunctionCurrentDateTime)
VANTOR_CURRENT_TIME_FUNCTION(FunctionCurrentTime)

#undef VANTOR_CURRENT_TIME_FUNCTION
