// xs:dateTime values: the reader, the canonical text, comparison under the
// implicit timezone, duration arithmetic and casts.
#include <vantor/items/impl/ATDateTimeOrDerivedImpl.hpp>

#include "CalendarSupport.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/utils/DateUtils.hpp>

namespace {

const XMLCh invalidDateTime[] = u"Invalid representation of dateTime [err:FORG0001]";

// The only implementation of the interface.
const ATDateTimeOrDerivedImpl& impl(const ATDateTimeOrDerived::Ptr& value) {
  return static_cast<const ATDateTimeOrDerivedImpl&>(*value);
}

}  // namespace

// setDateTime sets the timezone and the seconds from the text; the context plays no part, so
// parseDateTime can pass null.
ATDateTimeOrDerivedImpl::ATDateTimeOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                                 const DynamicContext*)
  : DateOrTimeImpl(typeURI, typeName) {
  setDateTime(value);
}

// Stores a moment already computed: seconds less the timezone's offset, or local seconds if there
// is none. Callers have to check the year beforehand where their arithmetic can move it.
ATDateTimeOrDerivedImpl::ATDateTimeOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const MAPM& seconds,
                                                 const Timezone::Ptr& timezone, bool hasTimezone)
  : DateOrTimeImpl(typeURI, typeName, timezone, hasTimezone), seconds_(seconds) {}

ATDateTimeOrDerivedImpl::~ATDateTimeOrDerivedImpl() = default;

void ATDateTimeOrDerivedImpl::setDateTime(const XMLCh* dateTime) {
  if (dateTime == nullptr) CalendarSupport::raiseInvalid(u"ATDateTimeOrDerivedImpl::setDateTime", invalidDateTime);
  CalendarReader reader(dateTime);
  MAPM year, seconds;
  int month = 0, day = 0, hours = 0, minutes = 0;
  ParsedTimezone timezone;
  // Reading stops at the first mismatch, leaving the remaining variables at their defaults; the
  // values mean something only when read is true.
  const bool read = reader.year(year) && reader.literal(u'-') && reader.twoDigits(month) && reader.literal(u'-') &&
                    reader.twoDigits(day) && reader.literal(u'T') && reader.twoDigits(hours) && reader.literal(u':') &&
                    reader.twoDigits(minutes) && reader.literal(u':') && reader.seconds(seconds) &&
                    reader.timezone(timezone) && reader.atEnd();
  // Each test prepares the next: the text was read, then the month is in range, and only then is
  // the length of that month looked up.
  if (!read || month < 1 || month > 12 || year.sign() == 0 || day < 1 ||
      day > CalendarSupport::daysInMonth(year, month) || !CalendarSupport::validTime(hours, minutes, seconds) ||
      !timezone.withinLimits()) {
    CalendarSupport::raiseInvalid(u"XSDateTimeImpl::setDateTime", invalidDateTime);
  }
  // Well formed, but beyond the years the arithmetic covers.
  CalendarSupport::checkYear(year, u"ATDateTimeOrDerivedImpl::setDateTime");
  // offset() needs the timezone, so this assignment has to come before the one to seconds_.
  timezone_ = timezone.make();
  hasTimezone_ = timezone.present;
  // An hour of 24 is midnight at the end of the day, which may start a year beyond them.
  seconds_ = CalendarSupport::daySeconds(MAPM(day), MAPM(month), year) +
             MAPM(hours * DateUtils::g_secondsPerHour + minutes * DateUtils::g_secondsPerMinute) + seconds - offset();
  // Other hours stay within the year checked above. 2000-12-31T24:00:00 adds 86400 seconds and
  // becomes 2001-01-01T00:00:00, so the year is checked again from the finished seconds_.
  if (hours == 24) CalendarSupport::checkYearOf(localSeconds(), u"ATDateTimeOrDerivedImpl::setDateTime");
}

const XMLCh* ATDateTimeOrDerivedImpl::asString(const DynamicContext* context) const {
  // The fields are those of the value's own timezone, not of UTC, because the local seconds are
  // split.
  return CalendarSupport::text(AOT_DATE_TIME, CalendarSupport::split(localSeconds()), timezone_, hasTimezone_, text_,
                               context);
}

MAPM ATDateTimeOrDerivedImpl::utcSeconds(const DynamicContext* context) const {
  // A value without a timezone holds local seconds. They become comparable by subtracting the
  // implicit offset: under +01:00, noon counts as 11:00 UTC.
  return hasTimezone_ ? seconds_ : seconds_ - CalendarSupport::implicitTimezoneSeconds(context);
}

int ATDateTimeOrDerivedImpl::compare(const ATDateTimeOrDerived::Ptr& other, const DynamicContext* context) const {
  // When neither value has a timezone both shift by the same amount, so the implicit timezone
  // affects the outcome just for mixed pairs.
  return utcSeconds(context).compare(impl(other).utcSeconds(context));
}

bool ATDateTimeOrDerivedImpl::equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const {
  // Other types raise an error instead of comparing as unequal, and the downcast that follows
  // depends on this test.
  if (target->getPrimitiveTypeIndex() != AOT_DATE_TIME)
    CalendarSupport::raiseNotComparable(u"ATDateTimeOrDerivedImpl::equals");
  return compare(ATDateTimeOrDerived::Ptr(static_cast<const ATDateTimeOrDerived*>(target.get())), context) == 0;
}

ATDecimalOrDerived::Ptr ATDateTimeOrDerivedImpl::getYears(const DynamicContext* context) const {
  // A year may be negative, so it needs the signed integer type, unlike the fields below.
  return context->getItemFactory()->createInteger(CalendarSupport::split(localSeconds()).year, context);
}

ATDecimalOrDerived::Ptr ATDateTimeOrDerivedImpl::getMonths(const DynamicContext* context) const {
  return context->getItemFactory()->createNonNegativeInteger(CalendarSupport::split(localSeconds()).month, context);
}

ATDecimalOrDerived::Ptr ATDateTimeOrDerivedImpl::getDays(const DynamicContext* context) const {
  return context->getItemFactory()->createNonNegativeInteger(CalendarSupport::split(localSeconds()).day, context);
}

ATDecimalOrDerived::Ptr ATDateTimeOrDerivedImpl::getHours(const DynamicContext* context) const {
  // A value written with hour 24 was normalised when stored, so it reports hour 0 of the next day.
  return context->getItemFactory()->createNonNegativeInteger(CalendarSupport::split(localSeconds()).hours, context);
}

ATDecimalOrDerived::Ptr ATDateTimeOrDerivedImpl::getMinutes(const DynamicContext* context) const {
  return context->getItemFactory()->createNonNegativeInteger(CalendarSupport::split(localSeconds()).minutes, context);
}

ATDecimalOrDerived::Ptr ATDateTimeOrDerivedImpl::getSeconds(const DynamicContext* context) const {
  // A decimal rather than an integer, because seconds can have a fraction.
  return context->getItemFactory()->createDecimal(CalendarSupport::split(localSeconds()).seconds, context);
}

ATDateTimeOrDerived::Ptr ATDateTimeOrDerivedImpl::setTimezone(const Timezone::Ptr& timezone,
                                                              const DynamicContext*) const {
  // The clock reading stays and the instant moves: 12:00Z set to -05:00 becomes 12:00-05:00, five
  // hours later. With a null timezone the local reading is kept without one.
  const MAPM seconds = timezone.isNull() ? localSeconds() : localSeconds() - timezone->getOffset();
  return new ATDateTimeOrDerivedImpl(typeURI_, typeName_, seconds, timezone, timezone.notNull());
}

ATDateTimeOrDerived::Ptr ATDateTimeOrDerivedImpl::addTimezone(const ATDurationOrDerived::Ptr& timezone,
                                                              const DynamicContext* context) const {
  const Timezone::Ptr zone(new Timezone(timezone, context));
  if (!hasTimezone_) return setTimezone(zone, context);
  // The instant is unchanged, but the local reading in the new timezone may fall in another year,
  // so that reading is what gets checked.
  CalendarSupport::checkYearOf(seconds_ + zone->getOffset(), u"ATDateTimeOrDerivedImpl::addTimezone");
  // seconds_ passes through as it is, since it does not depend on the timezone shown: 12:00Z
  // becomes 07:00-05:00.
  return new ATDateTimeOrDerivedImpl(typeURI_, typeName_, seconds_, zone, true);
}

ATDateTimeOrDerived::Ptr ATDateTimeOrDerivedImpl::addYearMonthDuration(const ATDurationOrDerived::Ptr& yearMonth,
                                                                       const DynamicContext* context) const {
  return addYearMonthDuration(yearMonth->asMonths(context)->asMAPM(), context);
}

ATDateTimeOrDerived::Ptr ATDateTimeOrDerivedImpl::subtractYearMonthDuration(const ATDurationOrDerived::Ptr& yearMonth,
                                                                            const DynamicContext* context) const {
  // Subtraction is addition of the negated months, so both directions share the same limiting of
  // the day.
  return addYearMonthDuration(-yearMonth->asMonths(context)->asMAPM(), context);
}

ATDateTimeOrDerived::Ptr ATDateTimeOrDerivedImpl::addDayTimeDuration(const ATDurationOrDerived::Ptr& dayTime,
                                                                     const DynamicContext* context) const {
  return addDayTimeDuration(dayTime->asSeconds(context)->asMAPM(), context);
}

ATDateTimeOrDerived::Ptr ATDateTimeOrDerivedImpl::subtractDayTimeDuration(const ATDurationOrDerived::Ptr& dayTime,
                                                                          const DynamicContext* context) const {
  return addDayTimeDuration(-dayTime->asSeconds(context)->asMAPM(), context);
}

ATDateTimeOrDerived::Ptr ATDateTimeOrDerivedImpl::addYearMonthDuration(const MAPM& months,
                                                                       const DynamicContext*) const {
  // Months are counted on the local calendar, as the end of a month there can be another day in
  // UTC; the offset is removed afterwards. The helper has checked the year by then.
  const MAPM seconds = addYearMonthDuration(localSeconds(), months) - offset();
  return new ATDateTimeOrDerivedImpl(typeURI_, typeName_, seconds, timezone_, hasTimezone_);
}

ATDateTimeOrDerived::Ptr ATDateTimeOrDerivedImpl::addDayTimeDuration(const MAPM& seconds, const DynamicContext*) const {
  // The offset is fixed, so the seconds can be added to seconds_ directly, while the year check
  // looks at the local reading that will be shown.
  CalendarSupport::checkYearOf(localSeconds() + seconds, u"ATDateTimeOrDerivedImpl::addDayTimeDuration");
  return new ATDateTimeOrDerivedImpl(typeURI_, typeName_, seconds_ + seconds, timezone_, hasTimezone_);
}

// Moves a local moment by whole months, keeping the time of day. The date class and the month
// difference below use it too.
MAPM ATDateTimeOrDerivedImpl::addYearMonthDuration(const MAPM& seconds, const MAPM& months) {
  const CalendarFields fields = CalendarSupport::split(seconds);
  // Counts months from 0 so that modulo works: January 2000 less one month gives -1, which becomes
  // month 11 with a year step of -12 / 12 = -1, hence December 1999.
  const MAPM shifted = fields.month + months - 1;
  const MAPM month = DateUtils::modulo(shifted, 12);
  // shifted - month is an exact multiple of 12, so the division needs no rounding, even for
  // negative values.
  MAPM year = fields.year + (shifted - month).integer_divide(12);
  // There is no year 0, so a step across it moves one year further: January of year 1 less one
  // month computes 0 and becomes -1. The next line does the same upwards, from -1 to 1.
  if (fields.year.sign() > 0 && year.sign() <= 0) year -= 1;
  if (fields.year.sign() < 0 && year.sign() >= 0) year += 1;
  CalendarSupport::checkYear(year, u"ATDateTimeOrDerivedImpl::addYearMonthDuration");
  const int lastDay = DateUtils::maximumDayInMonthFor(year, month + 1);
  // The day is limited to the new month's last: 31 January 2000 plus one month is 29 February.
  // Taking the month off again gives 29 January, so the operation cannot be undone in general.
  const MAPM day = fields.day > MAPM(lastDay) ? MAPM(lastDay) : fields.day;
  return CalendarSupport::daySeconds(day, month + 1, year) + DateUtils::modulo(seconds, DateUtils::g_secondsPerDay);
}

ATDurationOrDerived::Ptr ATDateTimeOrDerivedImpl::subtractDateTimeAsDayTimeDuration(
    const ATDateTimeOrDerived::Ptr& other, const DynamicContext* context) const {
  // An exact difference between instants, negative when the other value is later.
  return context->getItemFactory()->createDayTimeDuration(utcSeconds(context) - impl(other).utcSeconds(context),
                                                          context);
}

ATDurationOrDerived::Ptr ATDateTimeOrDerivedImpl::subtractDateTimeAsYearMonthDuration(
    const ATDateTimeOrDerived::Ptr& other, const DynamicContext* context) const {
  // Both ends are taken in UTC, so month boundaries are counted there and not in either value's
  // own timezone.
  const MAPM to = utcSeconds(context), from = impl(other).utcSeconds(context);
  const CalendarFields end = CalendarSupport::split(to), start = CalendarSupport::split(from);
  // Years on a scale without a gap at year 0.
  const auto yearIndex = [](const MAPM& year) { return year.sign() < 0 ? year + 1 : year; };
  // A first count from year and month alone. From December of year -1 to January of year 1 the
  // indexes are 0 and 1, which gives 12 + 1 - 12 = 1.
  MAPM months = (yearIndex(end.year) - yearIndex(start.year)) * 12 + end.month - start.month;
  // Whole months only: the last one counts when the start's day and time of day have been reached.
  if (months.sign() > 0 && addYearMonthDuration(from, months) > to) months -= 1;
  // The mirror case, so that the count shrinks towards zero: from 15 March to 20 January the first
  // count is -2, which reaches 15 January, before the end, so the result is -1.
  if (months.sign() < 0 && addYearMonthDuration(from, months) < to) months += 1;
  return context->getItemFactory()->createYearMonthDuration(months, context);
}

AnyAtomicType::Ptr ATDateTimeOrDerivedImpl::castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                                           const XMLCh* targetTypeName,
                                                           const DynamicContext* context) const {
  if (CalendarSupport::isTextTarget(targetIndex))
    return CalendarSupport::create(targetIndex, targetTypeURI, targetTypeName, asString(context), context);
  // A cast to the value's own type also goes to the base class; from here on the target is another
  // calendar type.
  if (targetIndex == AOT_DATE_TIME || !CalendarSupport::isCalendarType(targetIndex))
    return AnyAtomicType::castAsInternal(targetIndex, targetTypeURI, targetTypeName, context);
  ItemText made;
  // Uses local fields, so 2000-01-01T23:30:00-05:00 cast to a date is 2000-01-01-05:00, although
  // it is already 2 January in UTC. made holds the text until create is done with it.
  const XMLCh* text = CalendarSupport::text(targetIndex, CalendarSupport::split(localSeconds()), timezone_,
                                            hasTimezone_, made, context);
  return CalendarSupport::create(targetIndex, targetTypeURI, targetTypeName, text, context);
}

MAPM ATDateTimeOrDerivedImpl::parseDateTime(const XMLCh* dateTime, const MAPM& implicitTimezone) {
  const ATDateTimeOrDerivedImpl value(nullptr, nullptr, dateTime, nullptr);
  // implicitTimezone is an offset in seconds and applies to texts without a timezone; the result
  // is then in UTC either way.
  return value.hasTimezone_ ? value.seconds_ : value.seconds_ - implicitTimezone;
}
