// xs:gDay values: the reader; the rest is the Gregorian family's.
#include <vantor/items/impl/ATGDayOrDerivedImpl.hpp>

#include "CalendarSupport.hpp"

// Reads a gDay text such as ---05 into a day and a timezone, leaving the rest to the Gregorian
// base. The constructor does all the parsing through setGDay, so an object exists only if its text
// was accepted.
ATGDayOrDerivedImpl::ATGDayOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                         const DynamicContext*)
  : GregorianImpl(typeURI, typeName) {
  setGDay(value);
}

ATGDayOrDerivedImpl::~ATGDayOrDerivedImpl() = default;

void ATGDayOrDerivedImpl::setGDay(const XMLCh* value) {
  const XMLCh invalid[] = u"Invalid representation of gDay [err:FORG0001]";
  // The reader below is built on value, so this call is relied on not to return.
  if (value == nullptr) CalendarSupport::raiseInvalid(u"ATGDayOrDerivedImpl::setGDay", invalid);
  CalendarReader reader(value);
  ParsedTimezone timezone;
  int day = 0;
  // The chain stops at the first part that fails; ---05Z gives three hyphens, day 5, then the
  // timezone.
  const bool read = reader.literal(u'-') && reader.literal(u'-') && reader.literal(u'-') && reader.twoDigits(day) &&
                    reader.timezone(timezone) && reader.atEnd();
  day_ = MAPM(day);
  // The reader checks digits, not range: ---32 reads well and is refused here.
  if (!read || day < 1 || day > 31 || !timezone.withinLimits()) {
    CalendarSupport::raiseInvalid(u"ATGDayOrDerivedImpl::setGDay", invalid);
  }
  timezone_ = timezone.make();
  hasTimezone_ = timezone.present;
}

// Parses through a temporary with no type name, so bad text raises the constructor's error.
MAPM ATGDayOrDerivedImpl::parseGDay(const XMLCh* value, const MAPM& implicitTimezone) {
  return ATGDayOrDerivedImpl(nullptr, nullptr, value, nullptr).referenceInstant(implicitTimezone);
}
