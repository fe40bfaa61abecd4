// Subtraction: its result types and its dispatch over numbers, dates, times and durations.
#include <vantor/operators/Minus.hpp>

#include "OperatorSupport.hpp"

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDateOrDerived.hpp>
#include <vantor/items/ATDateTimeOrDerived.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/ATTimeOrDerived.hpp>
#include <vantor/items/Numeric.hpp>

using OperatorSupport::as;
using OperatorSupport::is;

namespace {

// Implements binary minus by dispatching twice on type: dispatch looks at the first operand, and
// then it or one of the from functions looks at the second and calls the matching subtraction of
// the value class. Pairs without a subtraction end in invalid, which raises err:XPTY0004 and never
// returns, so the functions can finish with it instead of a return. The types calculateStaticType
// announces mirror these branches, and a change to one side needs the same change on the other.
[[noreturn]] void invalid(const XMLCh* reason, const LocationInfo* location) {
  VANTOR_RAISE(XPath2ErrorException, u"Minus::createSequence", reason, location);
}

bool isDayTime(const AnyAtomicType::Ptr& value) {
  return is(value, AnyAtomicType::AOT_DAY_TIME_DURATION);
}

bool isYearMonth(const AnyAtomicType::Ptr& value) {
  return is(value, AnyAtomicType::AOT_YEAR_MONTH_DURATION);
}

// The caller has already established that atom1 is a date, which the cast relies on. Taking away a
// duration of either kind moves the date, while taking away another date gives the time between
// the two.
Item::Ptr fromDate(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2, DynamicContext* context,
                   const LocationInfo* location) {
  const ATDateOrDerived::Ptr date = as<ATDateOrDerived>(atom1);
  if (isDayTime(atom2)) return date->subtractDayTimeDuration(as<ATDurationOrDerived>(atom2), context);
  if (isYearMonth(atom2)) return date->subtractYearMonthDuration(as<ATDurationOrDerived>(atom2), context);
  if (is(atom2, AnyAtomicType::AOT_DATE)) return date->subtractDate(as<ATDateOrDerived>(atom2), context);
  invalid(u"An invalid attempt to subtract from xs:date type has occurred [err:XPTY0004]", location);
}

// There is no yearMonthDuration branch here: a time of day has no month or year to move, so such a
// pair ends in the error.
Item::Ptr fromTime(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2, DynamicContext* context,
                   const LocationInfo* location) {
  const ATTimeOrDerived::Ptr time = as<ATTimeOrDerived>(atom1);
  if (isDayTime(atom2)) return time->subtractDayTimeDuration(as<ATDurationOrDerived>(atom2), context);
  if (is(atom2, AnyAtomicType::AOT_TIME)) return time->subtractTime(as<ATTimeOrDerived>(atom2), context);
  invalid(u"An invalid attempt to subtract from xs:time type has occurred [err:XPTY0004]", location);
}

Item::Ptr fromDateTime(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2, DynamicContext* context,
                       const LocationInfo* location) {
  const ATDateTimeOrDerived::Ptr dateTime = as<ATDateTimeOrDerived>(atom1);
  if (isDayTime(atom2)) return dateTime->subtractDayTimeDuration(as<ATDurationOrDerived>(atom2), context);
  if (isYearMonth(atom2)) return dateTime->subtractYearMonthDuration(as<ATDurationOrDerived>(atom2), context);
  // Only another dateTime will do. A plain date is a different primitive type, so dateTime minus
  // date falls through to the error.
  if (is(atom2, AnyAtomicType::AOT_DATE_TIME))
    return dateTime->subtractDateTimeAsDayTimeDuration(as<ATDateTimeOrDerived>(atom2), context);
  invalid(u"An invalid attempt to subtract from xs:dateTime type has occurred [err:XPTY0004]", location);
}

// Both values must be non-null, which execute checks first. The order of the tests does not affect
// the outcome, as a value has just one primitive type.
Item::Ptr dispatch(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2, DynamicContext* context,
                   const LocationInfo* location) {
  if (atom1->isNumericValue()) {
    // The check guards the cast of atom2 below; a number minus a duration stops here.
    if (!atom2->isNumericValue())
      invalid(u"An attempt to subtract a non numeric type from a numeric type has occurred [err:XPTY0004]", location);
    return as<Numeric>(atom1)->subtract(as<Numeric>(atom2), context);
  }
  if (is(atom1, AnyAtomicType::AOT_DATE)) return fromDate(atom1, atom2, context, location);
  if (is(atom1, AnyAtomicType::AOT_TIME)) return fromTime(atom1, atom2, context, location);
  if (is(atom1, AnyAtomicType::AOT_DATE_TIME)) return fromDateTime(atom1, atom2, context, location);
  if (isDayTime(atom1)) {
    // Durations subtract only within their own kind. One month less one day has no fixed length,
    // so P1M minus P1D, or the reverse, is an error.
    if (!isDayTime(atom2))
      invalid(u"An invalid attempt to subtract from xdt:dayTimeDuration type has occurred [err:XPTY0004]", location);
    return as<ATDurationOrDerived>(atom1)->subtract(as<ATDurationOrDerived>(atom2), context);
  }
  if (isYearMonth(atom1)) {
    if (!isYearMonth(atom2))
      invalid(u"An invalid attempt to subtract from xdt:yearMonthDuration type has occurred [err:XPTY0004]", location);
    return as<ATDurationOrDerived>(atom1)->subtract(as<ATDurationOrDerived>(atom2), context);
  }
  // Reached when the first operand is of no kind that can be subtracted from, such as a string or
  // a boolean.
  invalid(u"The operator subtract ('-') has been called on invalid operand types [err:XPTY0004]", location);
}

}  // namespace

const XMLCh Minus::name[] = u"Minus";

Minus::Minus(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : ArithmeticOperator(name, args, mm) {}

Minus::~Minus() = default;

void Minus::calculateStaticType() {
  const StaticType& t1 = operandType(0);
  const StaticType& t2 = operandType(1);
  calculateStaticTypeForNumerics(t1, t2);
  // A dayTimeDuration can be taken from all three kinds of moment and from its own kind; the
  // result has the type of the first operand, hence t1 is passed on.
  if (t2.containsType(StaticType::DAY_TIME_DURATION_TYPE))
    addTypeAmong(t1, StaticType::DATE_TYPE | StaticType::DATE_TIME_TYPE | StaticType::TIME_TYPE |
                         StaticType::DAY_TIME_DURATION_TYPE);
  // TIME_TYPE is left out here because fromTime refuses a yearMonthDuration.
  if (t2.containsType(StaticType::YEAR_MONTH_DURATION_TYPE))
    addTypeAmong(t1, StaticType::DATE_TYPE | StaticType::DATE_TIME_TYPE | StaticType::YEAR_MONTH_DURATION_TYPE);
  // Two moments of one kind are apart by a dayTimeDuration.
  for (const StaticType::StaticTypeFlags moment :
       {StaticType::DATE_TYPE, StaticType::DATE_TIME_TYPE, StaticType::TIME_TYPE}) {
    // Both sides must allow the same kind, so date minus dateTime adds nothing, in line with the
    // error fromDate raises.
    if (t1.containsType(moment) && t2.containsType(moment)) addType(StaticType::DAY_TIME_DURATION_TYPE);
  }
}

Item::Ptr Minus::execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                         DynamicContext* context) const {
  // An empty operand arrives as null and makes the whole subtraction empty rather than an error;
  // dispatch dereferences both values without testing them again.
  if (atom1.isNull() || atom2.isNull()) return Item::Ptr();
  return dispatch(atom1, atom2, context, this);
}
