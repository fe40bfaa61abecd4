// xs:gMonthDay values: the reader; the rest is the Gregorian family's.
#include <vantor/items/impl/ATGMonthDayOrDerivedImpl.hpp>

#include "CalendarSupport.hpp"

#include <vantor/utils/DateUtils.hpp>

// Reads a gMonthDay text such as --12-25 into month, day and timezone, leaving the rest to the
// Gregorian base. The constructor parses through setGMonthDay, so rejected text leaves no object
// behind.
ATGMonthDayOrDerivedImpl::ATGMonthDayOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                                   const DynamicContext*)
  : GregorianImpl(typeURI, typeName) {
  setGMonthDay(value);
}

ATGMonthDayOrDerivedImpl::~ATGMonthDayOrDerivedImpl() = default;

void ATGMonthDayOrDerivedImpl::setGMonthDay(const XMLCh* value) {
  const XMLCh invalid[] = u"Invalid representation of gMonthDay [err:FORG0001]";
  if (value == nullptr) CalendarSupport::raiseInvalid(u"XSGMonthDayImpl::setGMonthDay", invalid);
  CalendarReader reader(value);
  ParsedTimezone timezone;
  int month = 0, day = 0;
  // Each part is read only if the one before it succeeded, and atEnd refuses leftovers; --12-25
  // gives month 12 and day 25.
  const bool read = reader.literal(u'-') && reader.literal(u'-') && reader.twoDigits(month) && reader.literal(u'-') &&
                    reader.twoDigits(day) && reader.timezone(timezone) && reader.atEnd();
  month_ = MAPM(month);
  // The condition below tests the month's range before asking for its last day, so a month such as
  // 13 never reaches that lookup.
  day_ = MAPM(day);
  // The day must exist in the month of a leap year: --02-29 does, --04-31 does not.
  if (!read || month < 1 || month > 12 || day < 1 || day > DateUtils::maximumDayInMonthFor(2000, month) ||
      !timezone.withinLimits()) {
    CalendarSupport::raiseInvalid(u"XSGMonthDayImpl::setGMonthDay", invalid);
  }
  timezone_ = timezone.make();
  hasTimezone_ = timezone.present;
}

// The temporary's type names and context are null, as the constructor only passes the names on and
// ignores the context.
MAPM ATGMonthDayOrDerivedImpl::parseGMonthDay(const XMLCh* value, const MAPM& implicitTimezone) {
  return ATGMonthDayOrDerivedImpl(nullptr, nullptr, value, nullptr).referenceInstant(implicitTimezone);
}
