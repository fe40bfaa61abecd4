// xs:date values: the reader, the canonical text, comparison under the
// implicit timezone, duration arithmetic and casts.
#include <vantor/items/impl/ATDateOrDerivedImpl.hpp>

#include "CalendarSupport.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/impl/ATDateTimeOrDerivedImpl.hpp>
#include <vantor/utils/DateUtils.hpp>

namespace {

// Serves for malformed text and impossible dates alike; a valid date whose year is too large is
// reported by checkYear instead.
const XMLCh invalidDate[] = u"Invalid representation of date [err:FORG0001]";

// The only implementation of the interface.
const ATDateOrDerivedImpl& impl(const ATDateOrDerived::Ptr& value) {
  return static_cast<const ATDateOrDerivedImpl&>(*value);
}

}  // namespace

// setDate fills in the timezone and the seconds. The context is not used, which is what lets
// parseDate pass null.
ATDateOrDerivedImpl::ATDateOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                         const DynamicContext*)
  : DateOrTimeImpl(typeURI, typeName) {
  setDate(value);
}

// Expects seconds with the timezone's offset already subtracted, or plain local seconds when there
// is no timezone. The range is not checked here, so callers that move the date check the year
// first.
ATDateOrDerivedImpl::ATDateOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const MAPM& seconds,
                                         const Timezone::Ptr& timezone, bool hasTimezone)
  : DateOrTimeImpl(typeURI, typeName, timezone, hasTimezone), seconds_(seconds) {}

ATDateOrDerivedImpl::~ATDateOrDerivedImpl() = default;

void ATDateOrDerivedImpl::setDate(const XMLCh* date) {
  if (date == nullptr) CalendarSupport::raiseInvalid(u"ATDateOrDerived::setDate", invalidDate);
  CalendarReader reader(date);
  MAPM year;
  int month = 0, day = 0;
  ParsedTimezone timezone;
  // The chain stops at the first part that does not match and leaves the later variables at their
  // initial values, so read has to be tested before them.
  const bool read = reader.year(year) && reader.literal(u'-') && reader.twoDigits(month) && reader.literal(u'-') &&
                    reader.twoDigits(day) && reader.timezone(timezone) && reader.atEnd();
  // The order matters: the month is known to lie in 1 to 12 before daysInMonth is asked about it.
  // Year 0 is refused, since the calendar used here goes from -1 to 1.
  if (!read || month < 1 || month > 12 || year.sign() == 0 || !timezone.withinLimits() || day < 1 ||
      day > CalendarSupport::daysInMonth(year, month)) {
    CalendarSupport::raiseInvalid(u"ATDateOrDerivedImpl::setDate", invalidDate);
  }
  // Well formed, but beyond the years the arithmetic covers.
  CalendarSupport::checkYear(year, u"ATDateOrDerivedImpl::setDate");
  // The timezone must be stored before seconds_ is computed, because offset() depends on it.
  // 2000-01-01+01:00 becomes its local midnight less 3600 seconds.
  timezone_ = timezone.make();
  hasTimezone_ = timezone.present;
  seconds_ = CalendarSupport::daySeconds(MAPM(day), MAPM(month), year) - offset();
}

const XMLCh* ATDateOrDerivedImpl::asString(const DynamicContext* context) const {
  // Splitting the local seconds shows the date in its own timezone: 2000-01-01+01:00 is stored as
  // 23:00 UTC of the day before, yet prints as 2000-01-01.
  return CalendarSupport::text(AOT_DATE, CalendarSupport::split(localSeconds()), timezone_, hasTimezone_, text_,
                               context);
}

MAPM ATDateOrDerivedImpl::utcSeconds(const DynamicContext* context) const {
  // The implicit timezone is applied on demand and not stored, so the same value can compare
  // differently under another context.
  return hasTimezone_ ? seconds_ : seconds_ - CalendarSupport::implicitTimezoneSeconds(context);
}

int ATDateOrDerivedImpl::compare(const ATDateOrDerived::Ptr& other, const DynamicContext* context) const {
  // Compares the starting instants: 2000-01-01+01:00 starts an hour before 2000-01-01Z and is
  // therefore less.
  return utcSeconds(context).compare(impl(other).utcSeconds(context));
}

bool ATDateOrDerivedImpl::equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const {
  // The downcast in the next statement is valid because of this test.
  if (target->getPrimitiveTypeIndex() != AOT_DATE) CalendarSupport::raiseNotComparable(u"ATDateOrDerivedImpl::equals");
  return compare(ATDateOrDerived::Ptr(static_cast<const ATDateOrDerived*>(target.get())), context) == 0;
}

ATDecimalOrDerived::Ptr ATDateOrDerivedImpl::getYears(const DynamicContext* context) const {
  // Years before 1 are negative, hence an integer here where month and day use the non-negative
  // type.
  return context->getItemFactory()->createInteger(CalendarSupport::split(localSeconds()).year, context);
}

ATDecimalOrDerived::Ptr ATDateOrDerivedImpl::getMonths(const DynamicContext* context) const {
  return context->getItemFactory()->createNonNegativeInteger(CalendarSupport::split(localSeconds()).month, context);
}

ATDecimalOrDerived::Ptr ATDateOrDerivedImpl::getDays(const DynamicContext* context) const {
  return context->getItemFactory()->createNonNegativeInteger(CalendarSupport::split(localSeconds()).day, context);
}

ATDateOrDerived::Ptr ATDateOrDerivedImpl::setTimezone(const Timezone::Ptr& timezone, const DynamicContext*) const {
  // Keeps the calendar date and changes the instant: 2000-01-01+01:00 set to UTC is still
  // 2000-01-01. A null timezone removes the present one.
  const MAPM seconds = timezone.isNull() ? localSeconds() : localSeconds() - timezone->getOffset();
  return new ATDateOrDerivedImpl(typeURI_, typeName_, seconds, timezone, timezone.notNull());
}

ATDateOrDerived::Ptr ATDateOrDerivedImpl::addTimezone(const ATDurationOrDerived::Ptr& timezone,
                                                      const DynamicContext* context) const {
  // The Timezone constructor raises an error for a duration with months, a part of a minute or
  // more than 14 hours.
  const Timezone::Ptr zone(new Timezone(timezone, context));
  if (!hasTimezone_) return setTimezone(zone, context);
  // The new timezone's date of the old midnight.
  const MAPM day = CalendarSupport::startOfDay(seconds_ + zone->getOffset());
  // Moving to another timezone can change the day and with it the year, so the range is checked
  // again. Example: 2000-01-01Z taken to -05:00 falls at 19:00 of the day before and becomes
  // 1999-12-31-05:00.
  CalendarSupport::checkYearOf(day, u"ATDateOrDerivedImpl::addTimezone");
  return new ATDateOrDerivedImpl(typeURI_, typeName_, day - zone->getOffset(), zone, true);
}

// The last step of the four duration operations. It takes a local midnight, checks its year and
// subtracts the offset again, keeping type and timezone.
ATDateOrDerived::Ptr ATDateOrDerivedImpl::withLocalSeconds(const MAPM& local) const {
  CalendarSupport::checkYearOf(local, u"ATDateOrDerivedImpl::withLocalSeconds");
  return new ATDateOrDerivedImpl(typeURI_, typeName_, local - offset(), timezone_, hasTimezone_);
}

ATDateOrDerived::Ptr ATDateOrDerivedImpl::addYearMonthDuration(const ATDurationOrDerived::Ptr& yearMonth,
                                                               const DynamicContext* context) const {
  const MAPM months = yearMonth->asMonths(context)->asMAPM();
  // The shared dateTime helper limits the day to the length of the new month: 2000-01-31 plus one
  // month is 2000-02-29. Midnight stays midnight, so no rounding is needed.
  return withLocalSeconds(ATDateTimeOrDerivedImpl::addYearMonthDuration(localSeconds(), months));
}

ATDateOrDerived::Ptr ATDateOrDerivedImpl::subtractYearMonthDuration(const ATDurationOrDerived::Ptr& yearMonth,
                                                                    const DynamicContext* context) const {
  const MAPM months = yearMonth->asMonths(context)->asMAPM();
  return withLocalSeconds(ATDateTimeOrDerivedImpl::addYearMonthDuration(localSeconds(), -months));
}

ATDateOrDerived::Ptr ATDateOrDerivedImpl::addDayTimeDuration(const ATDurationOrDerived::Ptr& dayTime,
                                                             const DynamicContext* context) const {
  // The sum is cut back to midnight to keep the value a whole day: 2000-01-01 plus PT36H reaches
  // noon of the next day and gives 2000-01-02.
  return withLocalSeconds(CalendarSupport::startOfDay(localSeconds() + dayTime->asSeconds(context)->asMAPM()));
}

ATDateOrDerived::Ptr ATDateOrDerivedImpl::subtractDayTimeDuration(const ATDurationOrDerived::Ptr& dayTime,
                                                                  const DynamicContext* context) const {
  // The cut goes to the earlier midnight, so even PT1H taken from 2000-01-01 gives 1999-12-31.
  return withLocalSeconds(CalendarSupport::startOfDay(localSeconds() - dayTime->asSeconds(context)->asMAPM()));
}

ATDurationOrDerived::Ptr ATDateOrDerivedImpl::subtractDate(const ATDateOrDerived::Ptr& other,
                                                           const DynamicContext* context) const {
  // Measures between the starting instants, so timezones count: 2000-01-02Z minus 2000-01-01+01:00
  // is 25 hours. The result is negative when the other date is later.
  return context->getItemFactory()->createDayTimeDuration(utcSeconds(context) - impl(other).utcSeconds(context),
                                                          context);
}

AnyAtomicType::Ptr ATDateOrDerivedImpl::castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                                       const XMLCh* targetTypeName,
                                                       const DynamicContext* context) const {
  if (CalendarSupport::isTextTarget(targetIndex))
    return CalendarSupport::create(targetIndex, targetTypeURI, targetTypeName, asString(context), context);
  // A date has no time of day to offer, so a cast to time is left to the base class, as is one to
  // date itself.
  if (targetIndex == AOT_DATE || targetIndex == AOT_TIME || !CalendarSupport::isCalendarType(targetIndex))
    return AnyAtomicType::castAsInternal(targetIndex, targetTypeURI, targetTypeName, context);
  // The local seconds are whole days, so a dateTime shows midnight.
  ItemText made;
  // The cast goes by way of the target's text, which made must keep alive until create has read
  // it.
  const XMLCh* text = CalendarSupport::text(targetIndex, CalendarSupport::split(localSeconds()), timezone_,
                                            hasTimezone_, made, context);
  return CalendarSupport::create(targetIndex, targetTypeURI, targetTypeName, text, context);
}

MAPM ATDateOrDerivedImpl::parseDate(const XMLCh* date, const MAPM& implicitTimezone) {
  // A temporary value does the parsing and the checks, so bad text raises the same errors as the
  // constructor. The null type names and context are not touched on this path.
  const ATDateOrDerivedImpl value(nullptr, nullptr, date, nullptr);
  return value.hasTimezone_ ? value.seconds_ : value.seconds_ - implicitTimezone;
}
