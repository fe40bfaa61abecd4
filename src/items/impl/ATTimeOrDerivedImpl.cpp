// xs:time values: the reader, the canonical text, comparison on the
// reference day, arithmetic around the clock and casts.
#include <vantor/items/impl/ATTimeOrDerivedImpl.hpp>

#include "CalendarSupport.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATDateOrDerived.hpp>
#include <vantor/utils/DateUtils.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

// Holds an xs:time as a decimal count of seconds, a timezone and a flag for whether one was
// written. Text passes through a CalendarReader into setTime, which checks it and fills these
// members; asString and the getters split the count back into fields. Comparison and subtraction
// put both values on one fixed day and remove their offsets, so times from different zones line
// up. Arithmetic and timezone changes return a new object and leave this one as it was.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh invalidTime[] = u"Invalid representation of time [err:FORG0001]";

// The only implementation of the interface.
const ATTimeOrDerivedImpl& impl(const ATTimeOrDerived::Ptr& value) {
  // The reference owns nothing, so it stays usable only while something still holds the value.
  return static_cast<const ATTimeOrDerivedImpl&>(*value);
}

MAPM timeOfDay(const MAPM& seconds) {
  // The result is never negative: 00:30:00 less one hour is 1800 - 3600 = -1800, which becomes
  // 84600, or 23:30:00.
  return DateUtils::modulo(seconds, DateUtils::g_secondsPerDay);
}

// Whole seconds stay exact; the fraction keeps what a double carries of it
// (15 significant digits).
MAPM withDoubleFraction(const MAPM& seconds) {
  const MAPM whole = seconds.floor();
  return whole + MAPM((seconds - whole).toDouble());
}

}  // namespace

ATTimeOrDerivedImpl::ATTimeOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                         const DynamicContext*)
  : DateOrTimeImpl(typeURI, typeName) {
  setTime(value);
}

// Stores the count as given, with no check or reduction to one day; splitTime reduces it when
// fields are needed.
ATTimeOrDerivedImpl::ATTimeOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const MAPM& seconds,
                                         const Timezone::Ptr& timezone, bool hasTimezone)
  : DateOrTimeImpl(typeURI, typeName, timezone, hasTimezone), seconds_(seconds) {}

ATTimeOrDerivedImpl::~ATTimeOrDerivedImpl() = default;

void ATTimeOrDerivedImpl::setTime(const XMLCh* time) {
  const XMLCh operation[] = u"XSTimeImpl::setTime";
  if (time == nullptr) CalendarSupport::raiseInvalid(operation, invalidTime);
  CalendarReader reader(time);
  MAPM seconds;
  int hours = 0, minutes = 0;
  ParsedTimezone timezone;
  // The && chain stops at the first field that fails, and each read starts where the last one
  // ended. atEnd refuses leftovers, as in "10:30:00x".
  const bool read = reader.twoDigits(hours) && reader.literal(u':') && reader.twoDigits(minutes) &&
                    reader.literal(u':') && reader.seconds(seconds) && reader.timezone(timezone) && reader.atEnd();
  if (!read || !CalendarSupport::validTime(hours, minutes, seconds) || !timezone.withinLimits())
    CalendarSupport::raiseInvalid(operation, invalidTime);
  // make comes before any member is set because it can raise: +15:00 passes withinLimits but not
  // the Timezone's own check.
  timezone_ = timezone.make();
  hasTimezone_ = timezone.present;
  // validTime lets hour 24 through only with zero minutes and seconds, so 24:00:00 is stored as,
  // and equals, 00:00:00.
  if (hours == DateUtils::g_hoursPerDay) hours = 0;
  // 13:20:30.5 gives 46800 + 1200 = 48000, plus 30.5, so 48030.5.
  seconds_ =
      MAPM(hours * DateUtils::g_secondsPerHour + minutes * DateUtils::g_secondsPerMinute) + withDoubleFraction(seconds);
}

const XMLCh* ATTimeOrDerivedImpl::asString(const DynamicContext* context) const {
  return CalendarSupport::text(AOT_TIME, CalendarSupport::splitTime(seconds_), timezone_, hasTimezone_, text_, context);
}

MAPM ATTimeOrDerivedImpl::referenceSeconds(const MAPM& implicitTimezone) const {
  // Any fixed day would order two times alike, but parseTime hands this count out, so its results
  // depend on the day chosen.
  static const MAPM referenceDay = CalendarSupport::daySeconds(MAPM(31), MAPM(12), MAPM(1972));
  // 10:00:00+02:00 counts as 36000 - 7200 = 28800 seconds into the day, the same as 08:00:00Z.
  return referenceDay + seconds_ - (hasTimezone_ ? offset() : implicitTimezone);
}

MAPM ATTimeOrDerivedImpl::buildReferenceDateTime(const DynamicContext* context) const {
  // The zero passed for a value with its own timezone is ignored by referenceSeconds; the context
  // is asked only when there is none.
  return referenceSeconds(hasTimezone_ ? MAPM() : CalendarSupport::implicitTimezoneSeconds(context));
}

int ATTimeOrDerivedImpl::compare(const ATTimeOrDerived::Ptr& other, const DynamicContext* context) const {
  return buildReferenceDateTime(context).compare(impl(other).buildReferenceDateTime(context));
}

bool ATTimeOrDerivedImpl::equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const {
  // This test must come before the static_cast below, which relies on the target being a time.
  if (target->getPrimitiveTypeIndex() != AOT_TIME) CalendarSupport::raiseNotComparable(u"ATTimeOrDerivedImpl::equals");
  return compare(ATTimeOrDerived::Ptr(static_cast<const ATTimeOrDerived*>(target.get())), context) == 0;
}

ATDecimalOrDerived::Ptr ATTimeOrDerivedImpl::getHours(const DynamicContext* context) const {
  // The fields are local, as written: 10:00:00+02:00 gives 10, not 8.
  return context->getItemFactory()->createNonNegativeInteger(CalendarSupport::splitTime(seconds_).hours, context);
}

ATDecimalOrDerived::Ptr ATTimeOrDerivedImpl::getMinutes(const DynamicContext* context) const {
  return context->getItemFactory()->createNonNegativeInteger(CalendarSupport::splitTime(seconds_).minutes, context);
}

ATDecimalOrDerived::Ptr ATTimeOrDerivedImpl::getSeconds(const DynamicContext* context) const {
  return context->getItemFactory()->createDecimal(CalendarSupport::splitTime(seconds_).seconds, context);
}

ATTimeOrDerived::Ptr ATTimeOrDerivedImpl::setTimezone(const Timezone::Ptr& timezone, const DynamicContext*) const {
  // Only the label changes, not the clock reading, so a value with a timezone comes to mean
  // another instant. A null timezone removes it.
  return new ATTimeOrDerivedImpl(typeURI_, typeName_, seconds_, timezone, timezone.notNull());
}

ATTimeOrDerived::Ptr ATTimeOrDerivedImpl::addTimezone(const ATDurationOrDerived::Ptr& timezone,
                                                      const DynamicContext* context) const {
  const Timezone::Ptr zone(new Timezone(timezone, context));
  if (!hasTimezone_) return setTimezone(zone, context);
  // Taking off the old offset gives UTC and adding the new one gives the local reading there:
  // 10:00:00-05:00 moved to Z is 36000 + 18000 + 0 = 54000, or 15:00:00Z.
  return new ATTimeOrDerivedImpl(typeURI_, typeName_, seconds_ - offset() + zone->getOffset(), zone, true);
}

ATTimeOrDerived::Ptr ATTimeOrDerivedImpl::addDayTimeDuration(const ATDurationOrDerived::Ptr& dayTime,
                                                             const DynamicContext* context) const {
  return addDayTimeDuration(dayTime->asSeconds(context)->asMAPM(), context);
}

ATTimeOrDerived::Ptr ATTimeOrDerivedImpl::subtractDayTimeDuration(const ATDurationOrDerived::Ptr& dayTime,
                                                                  const DynamicContext* context) const {
  return addDayTimeDuration(-dayTime->asSeconds(context)->asMAPM(), context);
}

ATTimeOrDerived::Ptr ATTimeOrDerivedImpl::addDayTimeDuration(const MAPM& seconds, const DynamicContext*) const {
  return new ATTimeOrDerivedImpl(typeURI_, typeName_, timeOfDay(seconds_ + seconds), timezone_, hasTimezone_);
}

ATDurationOrDerived::Ptr ATTimeOrDerivedImpl::subtractTime(const ATTimeOrDerived::Ptr& other,
                                                           const DynamicContext* context) const {
  // The difference is not wrapped to a day and may be negative: 10:00:00Z less 12:00:00+01:00 is
  // 36000 - 39600 = -3600 seconds.
  const MAPM difference = buildReferenceDateTime(context) - impl(other).buildReferenceDateTime(context);
  return context->getItemFactory()->createDayTimeDuration(difference, context);
}

AnyAtomicType::Ptr ATTimeOrDerivedImpl::castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                                       const XMLCh* targetTypeName,
                                                       const DynamicContext* context) const {
  if (CalendarSupport::isTextTarget(targetIndex))
    return CalendarSupport::create(targetIndex, targetTypeURI, targetTypeName, asString(context), context);
  if (targetIndex != AOT_DATE_TIME)
    return AnyAtomicType::castAsInternal(targetIndex, targetTypeURI, targetTypeName, context);
  // The date's timezone is dropped because its text would otherwise stand before the "T" and spoil
  // the dateTime; the time's own timezone follows at the end.
  const ATDateOrDerived::Ptr today = DateUtils::getCurrentDate(context)->setTimezone(Timezone::Ptr(), context);
  XMLBuffer text(31, XMLPlatformUtils::fgMemoryManager);
  text.append(today->asString(context));
  text.append(u'T');
  text.append(asString(context));
  return CalendarSupport::create(targetIndex, targetTypeURI, targetTypeName, text.getRawBuffer(), context);
}

MAPM ATTimeOrDerivedImpl::parseTime(const XMLCh* time, const MAPM& implicitTimezone) {
  // The temporary needs no type names, and its constructor ignores the context, so nulls do here.
  // Bad text raises just as it does in setTime.
  return ATTimeOrDerivedImpl(nullptr, nullptr, time, nullptr).referenceSeconds(implicitTimezone);
}
