// fn:current-date, fn:current-dateTime and fn:current-time.
#include <vantor/functions/context/CurrentTimeFunctions.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/ATDateTimeOrDerived.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/utils/DateUtils.hpp>

namespace {

/// The host's clock reading gives the instant; moving it into the implicit
/// timezone gives the local clock value the functions report.
AnyAtomicType::Ptr now(DynamicContext* context) {
  // The shift changes the clock reading and not the instant: 23:30 UTC under an implicit timezone
  // of two hours reads 01:30 on the next day, so the date can change as well.
  return DateUtils::getCurrentDateTime(context)->addTimezone(context->getImplicitTimezone(), context);
}

AnyAtomicType::Ptr nowAs(AnyAtomicType::AtomicObjectType type, DynamicContext* context) {
  const AnyAtomicType::Ptr dateTime = now(context);
  // Date and time are cut from the full local dateTime, after the timezone shift, so that they
  // agree with it. A dateTime is already in the wanted form and skips the cast.
  return type == AnyAtomicType::AOT_DATE_TIME ? dateTime : dateTime->castAs(type, context);
}

}  // namespace

// `typeName` must be a string literal, since it is joined to the signature text. `type` is
// replaced even after `AnyAtomicType::`, so an argument of `AOT_DATE` becomes
// `AnyAtomicType::AOT_DATE`. Both usage flags are needed, because the result depends on the clock
// and on the implicit timezone.
#define VANTOR_CURRENT_TIME_FUNCTION(Class, localName, typeName, type)                 \
  VANTOR_BUILT_IN_FUNCTION_BASICS(Class, XQFunction, localName, "() as " typeName)     \
  ASTNode* Class::staticTypingImpl(StaticContext* context) {                           \
    staticAnalysis_.clearExceptType();                                                 \
    staticAnalysis_.currentTimeUsed(true);                                             \
    staticAnalysis_.implicitTimezoneUsed(true);                                        \
    calculateSRCForArguments(context, false);                                          \
    return this;                                                                       \
  }                                                                                    \
  Sequence Class::createSequence(DynamicContext* context, int) const {                 \
    return Sequence(nowAs(AnyAtomicType::type, context), context->getMemoryManager()); \
  }

VANTOR_CURRENT_TIME_FUNCTION(FunctionCurrentDate, u"current-date", "xs:date", AOT_DATE)
VANTOR_CURRENT_TIME_FUNCTION(FunctionCurrentDateTime, u"current-dateTime", "xs:dateTime", AOT_DATE_TIME)
VANTOR_CURRENT_TIME_FUNCTION(FunctionCurrentTime, u"current-time", "xs:time", AOT_TIME)

#undef VANTOR_CURRENT_TIME_FUNCTION
