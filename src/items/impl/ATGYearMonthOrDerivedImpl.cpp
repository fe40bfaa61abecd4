// xs:gYearMonth values: the reader; the rest is the Gregorian family's.
#include <vantor/items/impl/ATGYearMonthOrDerivedImpl.hpp>

#include "CalendarSupport.hpp"

// Reads a gYearMonth text such as 2024-02 into year, month and timezone, leaving the rest to the
// Gregorian base. The constructor parses through setGYearMonth, so refused text never yields an
// object.
ATGYearMonthOrDerivedImpl::ATGYearMonthOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                                     const DynamicContext*)
  : GregorianImpl(typeURI, typeName) {
  setGYearMonth(value);
}

ATGYearMonthOrDerivedImpl::~ATGYearMonthOrDerivedImpl() = default;

void ATGYearMonthOrDerivedImpl::setGYearMonth(const XMLCh* value) {
  const XMLCh invalid[] = u"Invalid representation of gYearMonth [err:FORG0001]";
  if (value == nullptr) CalendarSupport::raiseInvalid(u"ATGYearMonthOrDerivedImpl::setGYearMonth", invalid);
  CalendarReader reader(value);
  ParsedTimezone timezone;
  int month = 0;
  // The year goes straight into the member while the month waits in a local int for its range
  // test; 2024-02 gives 2024 and 2.
  const bool read = reader.year(year_) && reader.literal(u'-') && reader.twoDigits(month) &&
                    reader.timezone(timezone) && reader.atEnd();
  month_ = MAPM(month);
  // A year of zero is refused as invalid text, just like month 13.
  if (!read || month < 1 || month > 12 || !timezone.withinLimits() || year_.sign() == 0) {
    CalendarSupport::raiseInvalid(u"ATGYearMonthOrDerivedImpl::setGYearMonth", invalid);
  }
  // Runs only on well-formed text, so a malformed value is reported as such before its year is
  // judged.
  CalendarSupport::checkYear(year_, u"ATGYearMonthOrDerivedImpl::setGYearMonth");
  timezone_ = timezone.make();
  hasTimezone_ = timezone.present;
}

// Shares the constructor's checks through a temporary, so the same errors are raised.
MAPM ATGYearMonthOrDerivedImpl::parseGYearMonth(const XMLCh* value, const MAPM& implicitTimezone) {
  return ATGYearMonthOrDerivedImpl(nullptr, nullptr, value, nullptr).referenceInstant(implicitTimezone);
}
