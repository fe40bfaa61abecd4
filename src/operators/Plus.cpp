// Addition: its result types and its dispatch over numbers, dates, times and durations.
#include <vantor/operators/Plus.hpp>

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

// Declared noreturn so that dispatch may end in this call without returning a value.
[[noreturn]] void invalid(const XMLCh* reason, const LocationInfo* location) {
  VANTOR_RAISE(XPath2ErrorException, u"Plus::createSequence", reason, location);
}

// A date, time or dateTime `moment` plus the dayTimeDuration `duration`; null when `moment` is none of those.
Item::Ptr addDayTime(const AnyAtomicType::Ptr& moment, const AnyAtomicType::Ptr& duration, DynamicContext* context) {
  const ATDurationOrDerived::Ptr dayTime = as<ATDurationOrDerived>(duration);
  if (is(moment, AnyAtomicType::AOT_DATE)) return as<ATDateOrDerived>(moment)->addDayTimeDuration(dayTime, context);
  if (is(moment, AnyAtomicType::AOT_DATE_TIME))
    return as<ATDateTimeOrDerived>(moment)->addDayTimeDuration(dayTime, context);
  if (is(moment, AnyAtomicType::AOT_TIME)) return as<ATTimeOrDerived>(moment)->addDayTimeDuration(dayTime, context);
  // Reached from the duration-first branches of dispatch, where the other operand has not been
  // tested yet; they turn the null into their own error.
  return Item::Ptr();
}

// A date or dateTime `moment` plus the yearMonthDuration `duration`; null when `moment` is neither.
Item::Ptr addYearMonth(const AnyAtomicType::Ptr& moment, const AnyAtomicType::Ptr& duration, DynamicContext* context) {
  const ATDurationOrDerived::Ptr yearMonth = as<ATDurationOrDerived>(duration);
  if (is(moment, AnyAtomicType::AOT_DATE)) return as<ATDateOrDerived>(moment)->addYearMonthDuration(yearMonth, context);
  if (is(moment, AnyAtomicType::AOT_DATE_TIME))
    return as<ATDateTimeOrDerived>(moment)->addYearMonthDuration(yearMonth, context);
  // A time ends here as well: it has no year or month that the duration could move.
  return Item::Ptr();
}

// The first operand's primitive type picks the branch and the second is tested inside it. Addition
// does not depend on the order, so the duration-first branches call the same helpers with the
// operands exchanged: P1D + an xs:date ends in the same addDayTime call as the xs:date + P1D.
// Neither atom may be null; plus sees to that.
Item::Ptr dispatch(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2, DynamicContext* context,
                   const LocationInfo* location) {
  if (atom1->isNumericValue()) {
    if (!atom2->isNumericValue())
      invalid(u"An attempt to add a non numeric type to a numeric type has occurred [err:XPTY0004]", location);
    return as<Numeric>(atom1)->add(as<Numeric>(atom2), context);
  }
  const bool dayTime = is(atom2, AnyAtomicType::AOT_DAY_TIME_DURATION);
  const bool yearMonth = is(atom2, AnyAtomicType::AOT_YEAR_MONTH_DURATION);
  if (is(atom1, AnyAtomicType::AOT_DATE) || is(atom1, AnyAtomicType::AOT_DATE_TIME)) {
    if (dayTime) return addDayTime(atom1, atom2, context);
    if (yearMonth) return addYearMonth(atom1, atom2, context);
    // Neither kind of duration matched, so nothing can be added. This also covers date + date and
    // date + number.
    invalid(is(atom1, AnyAtomicType::AOT_DATE)
                ? u"An invalid attempt to add to xs:date type has occurred [err:XPTY0004]"
                : u"An invalid attempt to add to xs:dateTime type has occurred [err:XPTY0004]",
            location);
  }
  if (is(atom1, AnyAtomicType::AOT_TIME)) {
    if (dayTime) return addDayTime(atom1, atom2, context);
    // A yearMonthDuration arrives here too, since a time takes only a dayTimeDuration.
    invalid(u"An invalid attempt to add to xs:time type has occurred [err:XPTY0004]", location);
  }
  if (is(atom1, AnyAtomicType::AOT_DAY_TIME_DURATION)) {
    if (dayTime) return as<ATDurationOrDerived>(atom2)->add(as<ATDurationOrDerived>(atom1), context);
    // The second operand must now be the date, time or dateTime. A yearMonthDuration gives null
    // like any other type, so the two kinds of duration cannot be added to each other.
    const Item::Ptr result = addDayTime(atom2, atom1, context);
    if (result.isNull())
      invalid(u"An invalid attempt to add to xdt:dayTimeDuration type has occurred [err:XPTY0004]", location);
    return result;
  }
  if (is(atom1, AnyAtomicType::AOT_YEAR_MONTH_DURATION)) {
    if (yearMonth) return as<ATDurationOrDerived>(atom2)->add(as<ATDurationOrDerived>(atom1), context);
    // A time gives null here, so P1M + xs:time fails just as xs:time + P1M does.
    const Item::Ptr result = addYearMonth(atom2, atom1, context);
    if (result.isNull())
      invalid(u"An invalid attempt to add to xdt:yearMonthDuration type has occurred [err:XPTY0004]", location);
    return result;
  }
  // Left for first operands of none of the kinds above, such as strings and booleans.
  invalid(u"The operator add ('+') has been called on invalid operand types [err:XPTY0004]", location);
}

}  // namespace

const XMLCh Plus::name[] = u"Plus";

Plus::Plus(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : ArithmeticOperator(name, args, mm) {}

Plus::~Plus() = default;

// Follows dispatch at the level of types. When one operand may be a duration, the other
// contributes those of its types that this kind of duration can be added to. Both directions are
// tried because either side may be the duration: for a date and a dayTimeDuration the first test
// adds the date type and the other three add nothing.
void Plus::calculateStaticType() {
  const StaticType& t1 = operandType(0);
  const StaticType& t2 = operandType(1);
  calculateStaticTypeForNumerics(t1, t2);
  // The two sets differ in more than the duration itself: time is in this one only, matching
  // addDayTime and addYearMonth.
  const auto withDayTime =
      StaticType::DATE_TYPE | StaticType::DATE_TIME_TYPE | StaticType::TIME_TYPE | StaticType::DAY_TIME_DURATION_TYPE;
  const auto withYearMonth = StaticType::DATE_TYPE | StaticType::DATE_TIME_TYPE | StaticType::YEAR_MONTH_DURATION_TYPE;
  if (t2.containsType(StaticType::DAY_TIME_DURATION_TYPE)) addTypeAmong(t1, withDayTime);
  if (t2.containsType(StaticType::YEAR_MONTH_DURATION_TYPE)) addTypeAmong(t1, withYearMonth);
  if (t1.containsType(StaticType::DAY_TIME_DURATION_TYPE)) addTypeAmong(t2, withDayTime);
  if (t1.containsType(StaticType::YEAR_MONTH_DURATION_TYPE)) addTypeAmong(t2, withYearMonth);
}

Item::Ptr Plus::execute(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2,
                        DynamicContext* context) const {
  return plus(atom1, atom2, context, this);
}

// Takes the position as a parameter and needs no operator object. An empty operand is answered
// before dispatch, which dereferences both atoms.
Item::Ptr Plus::plus(const AnyAtomicType::Ptr& atom1, const AnyAtomicType::Ptr& atom2, DynamicContext* context,
                     const LocationInfo* location) {
  if (atom1.isNull() || atom2.isNull()) return Item::Ptr();
  // An error raised inside the item classes may lack a query position; it receives this location,
  // while one that already has a line keeps it.
  return OperatorSupport::locateErrors(location, [&] { return dispatch(atom1, atom2, context, location); });
}
