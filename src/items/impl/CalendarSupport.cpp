// The lexical reader, fields, texts and creation shared by the date and time value classes.
#include "CalendarSupport.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDateOrDerived.hpp>
#include <vantor/items/ATDateTimeOrDerived.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/ATGDayOrDerived.hpp>
#include <vantor/items/ATGMonthDayOrDerived.hpp>
#include <vantor/items/ATGMonthOrDerived.hpp>
#include <vantor/items/ATGYearMonthOrDerived.hpp>
#include <vantor/items/ATGYearOrDerived.hpp>
#include <vantor/items/ATTimeOrDerived.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/items/impl/ATDecimalOrDerivedImpl.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/DateUtils.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <climits>
#include <string>

// Turns date and time texts into numbers, and counts of seconds back into fields and texts.
// CalendarReader walks a text field by field, and daySeconds places a date on a continuous scale
// of seconds. The way back is split or splitTime, then text, which formats the fields and keeps
// the result with the value. Numbers are decimals of any length, but month lengths need a year
// that fits an int, which checkYear enforces and daysInMonth works around. The functions share no
// changing state; the reader's position and the kept text belong to the caller.
XERCES_CPP_NAMESPACE_USE

namespace {

bool isDigit(XMLCh c) {
  return c >= u'0' && c <= u'9';
}

const MAPM& secondsPerDay() {
  // Built at the first call, so it does not depend on the order in which static objects elsewhere
  // are set up.
  static const MAPM value(DateUtils::g_secondsPerDay);
  return value;
}

}  // namespace

Timezone::Ptr ParsedTimezone::make() const {
  // present is not consulted: the defaults of an unwritten timezone already give offset zero. The
  // caller has to carry present along itself, as setTime does.
  return new Timezone(Timezone::convert(positive, hours, minutes));
}

// A failed read does not put the position back, so the caller has to give up the whole text. The
// same holds for seconds and timezone.
bool CalendarReader::year(MAPM& year) {
  std::string text;
  if (*p_ == u'-') {
    text.push_back('-');
    ++p_;
  }
  // The index of the first digit, 1 after a minus sign and 0 otherwise, keeps the sign out of the
  // digit count.
  const std::size_t first = text.size();
  for (; isDigit(*p_); ++p_) text.push_back(static_cast<char>(*p_));
  const std::size_t digits = text.size() - first;
  // "0044" and "12024" pass, while "024" is too short and "02024" has a needless zero. "0000"
  // passes too, so refusing year zero is left to the caller.
  if (digits < 4 || (digits > 4 && text[first] == '0')) return false;
  year = MAPM(text.c_str());
  return true;
}

bool CalendarReader::twoDigits(int& value) {
  // The order matters: at the end of the text p_[0] is the terminator, and the test stops before
  // p_[1] would read past it.
  if (!isDigit(p_[0]) || !isDigit(p_[1])) return false;
  value = (p_[0] - u'0') * 10 + (p_[1] - u'0');
  p_ += 2;
  return true;
}

bool CalendarReader::seconds(MAPM& seconds) {
  if (!isDigit(p_[0]) || !isDigit(p_[1])) return false;
  std::string text(1, static_cast<char>(p_[0]));
  text.push_back(static_cast<char>(p_[1]));
  p_ += 2;
  if (*p_ == u'.') {
    text.push_back('.');
    // Steps over the point and insists on a digit after it, so "30." fails.
    if (!isDigit(*++p_)) return false;
    for (; isDigit(*p_); ++p_) text.push_back(static_cast<char>(*p_));
  }
  // Converting from the text rather than through a double keeps every digit. The range is not
  // checked here: "75" is read as 75 and left to validTime.
  seconds = MAPM(text.c_str());
  return true;
}

bool CalendarReader::literal(XMLCh c) {
  if (*p_ != c) return false;
  ++p_;
  return true;
}

bool CalendarReader::timezone(ParsedTimezone& timezone) {
  if (*p_ == u'Z') {
    ++p_;
    timezone.present = true;
    return true;
  }
  // No timezone counts as success, with present still false. Any other character here also gets
  // true and stays unread, so callers need atEnd to catch it.
  if (*p_ != u'+' && *p_ != u'-') return true;
  timezone.present = true;
  // Reads the sign and steps past it: "-05:30" gives positive false, hours 5 and minutes 30. The
  // limits are left to withinLimits and make.
  timezone.positive = *p_++ == u'+';
  return twoDigits(timezone.hours) && literal(u':') && twoDigits(timezone.minutes);
}

int CalendarSupport::significantDigits() {
  return ATDecimalOrDerivedImpl::g_nSignificantDigits;
}

MAPM CalendarSupport::implicitTimezoneSeconds(const DynamicContext* context) {
  return context->getImplicitTimezone()->asSeconds(context)->asMAPM();
}

MAPM CalendarSupport::daySeconds(const MAPM& day, const MAPM& month, const MAPM& year) {
  return DateUtils::convertDMY2Absolute(day, month, year) * secondsPerDay();
}

MAPM CalendarSupport::startOfDay(const MAPM& seconds) {
  // Rounds down before the epoch as well: for -1 the modulo is 86399, so the day starts at -86400.
  return seconds - DateUtils::modulo(seconds, secondsPerDay());
}

CalendarFields CalendarSupport::split(const MAPM& local) {
  CalendarFields fields = splitTime(local);
  // Going to the start of the day first makes the division exact. integer_divide drops the
  // fraction toward zero, so dividing -1 directly would give day 0 instead of day -1.
  MAPM absolute = startOfDay(local).integer_divide(secondsPerDay());
  DateUtils::convertAbsolute2DMY(absolute, fields.day, fields.month, fields.year);
  return fields;
}

CalendarFields CalendarSupport::splitTime(const MAPM& seconds) {
  CalendarFields fields;
  // Reducing first makes the value zero or more, so the truncating divisions below are right for
  // negative counts too. 48030.5 gives 13 hours, leaves 1230.5, and from that come 20 minutes and
  // 30.5 seconds.
  const MAPM timeOfDay = DateUtils::modulo(seconds, secondsPerDay());
  fields.hours = timeOfDay.integer_divide(DateUtils::g_secondsPerHour);
  fields.minutes = timeOfDay.rem(DateUtils::g_secondsPerHour).integer_divide(DateUtils::g_secondsPerMinute);
  fields.seconds = timeOfDay.rem(DateUtils::g_secondsPerMinute);
  return fields;
}

bool CalendarSupport::validTime(int hours, int minutes, const MAPM& seconds) {
  static const MAPM minute(DateUtils::g_secondsPerMinute);
  // Hour 24 is let through so that the next line can admit 24:00:00 alone. Second 60 is refused,
  // so a leap second is not a valid time. Negative numbers are not tested, as the reader yields
  // none.
  if (hours > DateUtils::g_hoursPerDay || minutes >= DateUtils::g_minutesPerHour || seconds >= minute) return false;
  return hours < DateUtils::g_hoursPerDay || (minutes == 0 && seconds.sign() == 0);
}

namespace {

void appendFields(AnyAtomicType::AtomicObjectType kind, const CalendarFields& fields, XMLBuffer& buffer) {
  const auto date = [&] {
    DateUtils::formatNumber(fields.year, 4, buffer);
    buffer.append(u'-');
    DateUtils::formatNumber(fields.month, 2, buffer);
    buffer.append(u'-');
    DateUtils::formatNumber(fields.day, 2, buffer);
  };
  const auto time = [&] {
    DateUtils::formatNumber(fields.hours, 2, buffer);
    buffer.append(u':');
    DateUtils::formatNumber(fields.minutes, 2, buffer);
    buffer.append(u':');
    // appendSeconds writes no leading zero, so 5.25 needs one to become "05.25". This relies on
    // its cutting: 9.99… rounded up to 10 would come out as "010".
    if (fields.seconds < MAPM(10)) buffer.append(u'0');
    CalendarSupport::appendSeconds(fields.seconds, buffer);
  };
  switch (kind) {
    case AnyAtomicType::AOT_DATE:
      return date();
    case AnyAtomicType::AOT_DATE_TIME:
      date();
      buffer.append(u'T');
      return time();
    case AnyAtomicType::AOT_TIME:
      return time();
    case AnyAtomicType::AOT_G_YEAR_MONTH:
      DateUtils::formatNumber(fields.year, 4, buffer);
      buffer.append(u'-');
      return DateUtils::formatNumber(fields.month, 2, buffer);
    case AnyAtomicType::AOT_G_YEAR:
      return DateUtils::formatNumber(fields.year, 4, buffer);
    case AnyAtomicType::AOT_G_MONTH_DAY:
      buffer.append(u"--");
      DateUtils::formatNumber(fields.month, 2, buffer);
      buffer.append(u'-');
      return DateUtils::formatNumber(fields.day, 2, buffer);
    case AnyAtomicType::AOT_G_MONTH:
      buffer.append(u"--");
      return DateUtils::formatNumber(fields.month, 2, buffer);
    case AnyAtomicType::AOT_G_DAY:
      buffer.append(u"---");
      return DateUtils::formatNumber(fields.day, 2, buffer);
    // Naming the remaining kinds instead of using a default lets the compiler warn when a new
    // enumerator is not handled.
    case AnyAtomicType::AOT_ANY_SIMPLE_TYPE:
    case AnyAtomicType::AOT_ANY_URI:
    case AnyAtomicType::AOT_BASE64_BINARY:
    case AnyAtomicType::AOT_BOOLEAN:
    case AnyAtomicType::AOT_DAY_TIME_DURATION:
    case AnyAtomicType::AOT_DECIMAL:
    case AnyAtomicType::AOT_DOUBLE:
    case AnyAtomicType::AOT_DURATION:
    case AnyAtomicType::AOT_FLOAT:
    case AnyAtomicType::AOT_HEX_BINARY:
    case AnyAtomicType::AOT_NOTATION:
    case AnyAtomicType::AOT_QNAME:
    case AnyAtomicType::AOT_STRING:
    case AnyAtomicType::AOT_UNTYPED_ATOMIC:
    case AnyAtomicType::AOT_YEAR_MONTH_DURATION:
      break;
  }
  VANTOR_UNREACHABLE(u"CalendarSupport::text of a type without calendar fields");
}

}  // namespace

const XMLCh* CalendarSupport::text(AnyAtomicType::AtomicObjectType kind, const CalendarFields& fields,
                                   const Timezone::Ptr& timezone, bool hasTimezone, ItemText& kept,
                                   const DynamicContext* context) {
  // The precision setting is the tag, so a text made with fewer or more fraction digits is not
  // handed out after the setting changes.
  if (const XMLCh* text = kept.find(significantDigits())) return text;
  XMLBuffer buffer(31, XMLPlatformUtils::fgMemoryManager);
  appendFields(kind, fields, buffer);
  // The flag must be tested first, as the pointer may be null when the value has no timezone.
  if (hasTimezone) timezone->appendText(buffer);
  return keep(buffer, kept, significantDigits(), context);
}

const XMLCh* CalendarSupport::keep(const XMLBuffer& buffer, ItemText& kept, int tag, const DynamicContext* context) {
  // A null means that the value's slot did not take the text; the caller then gets a copy tied to
  // the context's memory manager rather than to the value.
  if (const XMLCh* text = kept.keep(buffer.getRawBuffer(), buffer.getLen(), tag)) return text;
  return pooled(buffer, context);
}

void CalendarSupport::appendSeconds(const MAPM& seconds, XMLBuffer& buffer) {
  const int digits = significantDigits();
  MAPM shown = seconds;
  // The left side is the number of fraction digits: 12.345 has 5 significant digits and exponent
  // 1, so 5 - 1 - 1 = 3.
  if (seconds.significant_digits() - 1 - seconds.exponent() > digits) {
    const std::string exponent = std::to_string(digits);
    // With 2 digits, 59.999 becomes 5999.9, then 5999, then 59.99. floor is a plain cut only for
    // values of zero or more. The powers of ten are built from text because a double cannot hold
    // 0.01 exactly.
    shown = (seconds * MAPM(("1e" + exponent).c_str())).floor() * MAPM(("1e-" + exponent).c_str());
  }
  Numeric::appendDecimalString(shown, digits, buffer);
}

const XMLCh* CalendarSupport::pooled(const XMLBuffer& buffer, const DynamicContext* context) {
  return context->getMemoryManager()->getPooledString(buffer.getRawBuffer());
}

bool CalendarSupport::isCalendarType(AnyAtomicType::AtomicObjectType kind) {
  // The range test relies on the five Gregorian enumerators standing together, from AOT_G_DAY to
  // AOT_G_YEAR_MONTH; reordering the enum would break it.
  return kind == AnyAtomicType::AOT_DATE || kind == AnyAtomicType::AOT_DATE_TIME || kind == AnyAtomicType::AOT_TIME ||
         (kind >= AnyAtomicType::AOT_G_DAY && kind <= AnyAtomicType::AOT_G_YEAR_MONTH);
}

bool CalendarSupport::isTextTarget(AnyAtomicType::AtomicObjectType target) {
  return target == AnyAtomicType::AOT_ANY_SIMPLE_TYPE || target == AnyAtomicType::AOT_STRING ||
         target == AnyAtomicType::AOT_UNTYPED_ATOMIC;
}

AnyAtomicType::Ptr CalendarSupport::create(AnyAtomicType::AtomicObjectType target, const XMLCh* typeURI,
                                           const XMLCh* typeName, const XMLCh* text, const DynamicContext* context) {
  ItemFactory* factory = context->getItemFactory();
  switch (target) {
    case AnyAtomicType::AOT_DATE:
      return factory->createDateOrDerived(typeURI, typeName, text, context);
    case AnyAtomicType::AOT_DATE_TIME:
      return factory->createDateTimeOrDerived(typeURI, typeName, text, context);
    case AnyAtomicType::AOT_TIME:
      return factory->createTimeOrDerived(typeURI, typeName, text, context);
    case AnyAtomicType::AOT_G_YEAR_MONTH:
      return factory->createGYearMonthOrDerived(typeURI, typeName, text, context);
    case AnyAtomicType::AOT_G_YEAR:
      return factory->createGYearOrDerived(typeURI, typeName, text, context);
    case AnyAtomicType::AOT_G_MONTH_DAY:
      return factory->createGMonthDayOrDerived(typeURI, typeName, text, context);
    case AnyAtomicType::AOT_G_MONTH:
      return factory->createGMonthOrDerived(typeURI, typeName, text, context);
    case AnyAtomicType::AOT_G_DAY:
      return factory->createGDayOrDerived(typeURI, typeName, text, context);
    // These kinds go to the factory's general creator after the switch. The three text targets of
    // isTextTarget arrive this way.
    case AnyAtomicType::AOT_ANY_SIMPLE_TYPE:
    case AnyAtomicType::AOT_ANY_URI:
    case AnyAtomicType::AOT_BASE64_BINARY:
    case AnyAtomicType::AOT_BOOLEAN:
    case AnyAtomicType::AOT_DAY_TIME_DURATION:
    case AnyAtomicType::AOT_DECIMAL:
    case AnyAtomicType::AOT_DOUBLE:
    case AnyAtomicType::AOT_DURATION:
    case AnyAtomicType::AOT_FLOAT:
    case AnyAtomicType::AOT_HEX_BINARY:
    case AnyAtomicType::AOT_NOTATION:
    case AnyAtomicType::AOT_QNAME:
    case AnyAtomicType::AOT_STRING:
    case AnyAtomicType::AOT_UNTYPED_ATOMIC:
    case AnyAtomicType::AOT_YEAR_MONTH_DURATION:
      break;
  }
  return factory->createDerivedFromAtomicType(target, typeURI, typeName, text, context);
}

bool CalendarSupport::yearInRange(const MAPM& year) {
  // The day counts and month lengths work on machine ints.
  return year >= MAPM(INT_MIN) && year <= MAPM(INT_MAX);
}

void CalendarSupport::checkYear(const MAPM& year, const XMLCh* operation) {
  if (!yearInRange(year))
    VANTOR_RAISE(IllegalArgumentException, operation, u"Overflow/underflow in date/time operation [err:FODT0001]",
                 nullptr);
}

// Expects local seconds, with the timezone offset included, since near a year's end the UTC count
// can fall in a different year.
void CalendarSupport::checkYearOf(const MAPM& localSeconds, const XMLCh* operation) {
  checkYear(split(localSeconds).year, operation);
}

int CalendarSupport::daysInMonth(const MAPM& year, int month) {
  if (yearInRange(year)) return DateUtils::maximumDayInMonthFor(year, MAPM(month));
  // The same place in the 400-year cycle, on the same side of year zero.
  MAPM cycle = year - year.integer_divide(MAPM(400)) * MAPM(400);
  // A multiple of 400 leaves 0, which would ask for year zero, so 400 or -400 stands in:
  // 4000000000 becomes 400, a leap year. Other years keep their remainder and sign, as 3000000100
  // becomes 100, which is not one.
  if (cycle.sign() == 0) cycle = MAPM(year.sign() * 400);
  return DateUtils::maximumDayInMonthFor(cycle, MAPM(month));
}

void CalendarSupport::raiseNotComparable(const XMLCh* operation) {
  VANTOR_RAISE(IllegalArgumentException, operation, u"Equality operator for given types not supported [err:XPTY0004]",
               nullptr);
}

// Callers rely on this not returning: after its null test setTime goes straight on to read the
// text.
void CalendarSupport::raiseInvalid(const XMLCh* operation, const XMLCh* reason) {
  VANTOR_RAISE(XPath2TypeCastException, operation, reason, nullptr);
}
