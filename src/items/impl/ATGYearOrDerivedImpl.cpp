// xs:gYear values: the reader; the rest is the Gregorian family's.
#include <vantor/items/impl/ATGYearOrDerivedImpl.hpp>

#include "CalendarSupport.hpp"

// Reads a gYear text such as 1999 into a year and a timezone, leaving the rest to the Gregorian
// base. The constructor parses through setGYear, so refused text never yields an object.
ATGYearOrDerivedImpl::ATGYearOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                           const DynamicContext*)
  : GregorianImpl(typeURI, typeName) {
  setGYear(value);
}

ATGYearOrDerivedImpl::~ATGYearOrDerivedImpl() = default;

void ATGYearOrDerivedImpl::setGYear(const XMLCh* value) {
  const XMLCh invalid[] = u"Invalid representation of gYear [err:FORG0001]";
  if (value == nullptr) CalendarSupport::raiseInvalid(u"ATGYearOrDerivedImpl::setGYear", invalid);
  CalendarReader reader(value);
  ParsedTimezone timezone;
  // The year is read directly into the member; atEnd makes a text with anything after the timezone
  // fail.
  const bool read = reader.year(year_) && reader.timezone(timezone) && reader.atEnd();
  // Year zero can be read but is refused here, in any spelling, since the number's sign is tested.
  if (!read || year_.sign() == 0 || !timezone.withinLimits()) {
    CalendarSupport::raiseInvalid(u"ATGYearOrDerivedImpl::setGYear", invalid);
  }
  // Comes after the syntax test, so only a well-formed, non-zero year is checked.
  CalendarSupport::checkYear(year_, u"ATGYearOrDerivedImpl::setGYear");
  timezone_ = timezone.make();
  hasTimezone_ = timezone.present;
}

// The temporary raises the same errors as an ordinary value.
MAPM ATGYearOrDerivedImpl::parseGYear(const XMLCh* value, const MAPM& implicitTimezone) {
  return ATGYearOrDerivedImpl(nullptr, nullptr, value, nullptr).referenceInstant(implicitTimezone);
}
