// xs:gMonth values: the reader; the rest is the Gregorian family's.
#include <vantor/items/impl/ATGMonthOrDerivedImpl.hpp>

#include "CalendarSupport.hpp"

// Reads a gMonth text such as --07 into a month and a timezone, leaving the rest to the Gregorian
// base. The constructor parses through setGMonth, so text that is refused never yields an object.
ATGMonthOrDerivedImpl::ATGMonthOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                             const DynamicContext*)
  : GregorianImpl(typeURI, typeName) {
  setGMonth(value);
}

ATGMonthOrDerivedImpl::~ATGMonthOrDerivedImpl() = default;

void ATGMonthOrDerivedImpl::setGMonth(const XMLCh* value) {
  const XMLCh invalid[] = u"Invalid representation of gMonth [err:FORG0001]";
  if (value == nullptr) CalendarSupport::raiseInvalid(u"XSGMonthImpl::setGMonth", invalid);
  CalendarReader reader(value);
  ParsedTimezone timezone;
  int month = 0;
  // Both hyphens, the two digits and the timezone must succeed in this order, with nothing left
  // over: --07 gives month 7.
  const bool read = reader.literal(u'-') && reader.literal(u'-') && reader.twoDigits(month) &&
                    reader.timezone(timezone) && reader.atEnd();
  month_ = MAPM(month);
  // Two digits can spell 00 or 13, so the range needs its own test after reading.
  if (!read || month < 1 || month > 12 || !timezone.withinLimits()) {
    CalendarSupport::raiseInvalid(u"ATGMonthOrDerivedImpl::setGMonth", invalid);
  }
  timezone_ = timezone.make();
  hasTimezone_ = timezone.present;
}

// Goes through the constructor to share its checks; the implicit timezone matters only to
// referenceInstant.
MAPM ATGMonthOrDerivedImpl::parseGMonth(const XMLCh* value, const MAPM& implicitTimezone) {
  return ATGMonthOrDerivedImpl(nullptr, nullptr, value, nullptr).referenceInstant(implicitTimezone);
}
