// Calendar utilities: day numbers, leap years, month lengths, integer functions, formatting, the host timezone
// and the current date and time.
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDateOrDerived.hpp>
#include <vantor/items/ATDateTimeOrDerived.hpp>
#include <vantor/items/ATTimeOrDerived.hpp>
#include <vantor/utils/ContextUtils.hpp>
#include <vantor/utils/DateUtils.hpp>
#include <vantor/utils/MAPM.hpp>

#include "MAPMPrinter.hpp"
#include "support/TestSupport.hpp"
#include "support/TestValueContext.hpp"

#include <xercesc/framework/XMLBuffer.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Checks the calendar helpers against known dates, then the functions that depend on the host's
// clock and timezone. The calendar tests turn a date into a day number through absolute() and
// convert it back, so an error in either direction shows up as a mismatch. Years run from -1
// straight to 1, and day 0 is 1 January of year 1. The timezone tests change the TZ variable of
// the whole process and expect it to be UTC again afterwards, which TimezoneScope takes care of.
MAPM absolute(int day, int month, int year) {
  return DateUtils::convertDMY2Absolute(MAPM(day), MAPM(month), MAPM(year));
}

TEST(DateUtils, DayNumbersAroundTheStartOfTheEra) {
  EXPECT_EQ(absolute(1, 1, 1), MAPM(0));
  EXPECT_EQ(absolute(31, 12, -1), MAPM(-1));
  // Year -1 is an ordinary year, so its first day lies 365 days before day 0. Likewise 1970 starts
  // after 1969 years: 1969 * 365 + 477 leap days = 719162.
  EXPECT_EQ(absolute(1, 1, -1), MAPM(-365));
  EXPECT_EQ(absolute(1, 1, 2), MAPM(365));
  EXPECT_EQ(absolute(1, 1, 1970), MAPM(719162));
}

// Walks every day of years −2000 to 2000 and converts each day number back.
TEST(DateUtils, DayNumbersRoundTripForFourThousandYears) {
  // Only this start value comes from the converter. From here on the number is counted up by one
  // per day, which catches gaps and repeats that a round trip alone would miss.
  MAPM expected = absolute(1, 1, -2000);
  int failures = 0;
  // Stops opening new years once five failures have been reported, so that a systematic error does
  // not flood the output.
  for (int year = -2000; year <= 2000 && failures < 5; ++year) {
    // There is no year 0. The counter is not advanced here, so 1 January of year 1 must directly
    // follow 31 December of year -1.
    if (year == 0) continue;
    for (int month = 1; month <= 12; ++month) {
      const int last = DateUtils::maximumDayInMonthFor(year, month);
      for (int day = 1; day <= last; ++day) {
        const MAPM n = absolute(day, month, year);
        // Converts a separate copy, because n is still needed for the comparison and the failure
        // message.
        MAPM work(n), d, m, y;
        DateUtils::convertAbsolute2DMY(work, d, m, y);
        if (n != expected || d != MAPM(day) || m != MAPM(month) || y != MAPM(year)) {
          ADD_FAILURE() << day << "/" << month << "/" << year << " is day " << n.toIntegerString() << " (expected "
                        << expected.toIntegerString() << ") and converts back to " << d.toIntegerString() << "/"
                        << m.toIntegerString() << "/" << y.toIntegerString();
          ++failures;
        }
        expected += 1;
      }
    }
  }
}

// Day numbers near 10^15 leave machine integers for MAPM; both sides must agree.
TEST(DateUtils, DayNumbersStayContiguousForHugeYears) {
  // The first two contain day ±10^15, the others are leap years.
  const char* years[] = {"2737907006989", "-2737907006989", "100000000000000000000", "-100000000000000000004"};
  for (const char* text : years) {
    SCOPED_TRACE(text);
    const MAPM year(text);
    // The last day of the year before; 1 January must be exactly one higher. This checks
    // continuity across the year boundary without knowing the day number itself.
    MAPM previous = DateUtils::convertDMY2Absolute(MAPM(31), MAPM(12), year - 1);
    for (int month = 1; month <= 12; ++month) {
      // These years do not fit the int overload, so month lengths are taken from year 1. Only
      // February depends on the year, and it is settled by isLeapYear().
      const int last = month == 2 ? (DateUtils::isLeapYear(year) ? 29 : 28) : DateUtils::maximumDayInMonthFor(1, month);
      // Visits days 1, 4, 7 and so on up to 28, then each remaining day, so the month ends are
      // covered in full with fewer slow conversions.
      for (int day = 1; day <= last; day += (day < 27 ? 3 : 1)) {
        const MAPM n = DateUtils::convertDMY2Absolute(MAPM(day), MAPM(month), year);
        if (day == 1 && month == 1) {
          EXPECT_EQ(n - previous, MAPM(1));
        }
        MAPM work(n), d, m, y;
        DateUtils::convertAbsolute2DMY(work, d, m, y);
        EXPECT_EQ(d, MAPM(day));
        EXPECT_EQ(m, MAPM(month));
        EXPECT_EQ(y, year);
      }
    }
  }
}

TEST(DateUtils, LeapDaysAndCycleEnds) {
  // Dates where an off-by-one in the 4, 100 or 400 year cycles would show: leap days, and the
  // first and last days of years around multiples of 400. Negative leap years go by the number
  // itself, so -4 and -400 have a 29 February.
  const struct {
    int day, month, year;
  } dates[] = {{29, 2, -4},    {29, 2, 4},   {29, 2, 400}, {29, 2, 2000}, {31, 12, 400},  {31, 12, -400},
               {31, 12, 2000}, {1, 1, -400}, {31, 12, -1}, {1, 3, -1},    {31, 12, 1600}, {1, 1, 401}};
  for (const auto& date : dates) {
    SCOPED_TRACE(std::to_string(date.day) + "/" + std::to_string(date.month) + "/" + std::to_string(date.year));
    MAPM work = absolute(date.day, date.month, date.year), d, m, y;
    DateUtils::convertAbsolute2DMY(work, d, m, y);
    EXPECT_EQ(d, MAPM(date.day));
    EXPECT_EQ(m, MAPM(date.month));
    EXPECT_EQ(y, MAPM(date.year));
  }
}

TEST(DateUtils, LeapYearsAndMonthLengths) {
  const struct {
    int year;
    bool leap;
  } years[] = {{2000, true},  {-4, true},  {-400, true},  {4, true},
               {1900, false}, {-1, false}, {-100, false}, {2001, false}};
  for (const auto& c : years) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(DateUtils::isLeapYear(MAPM(c.year)), c.leap);
  }
  const int common[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) {
    SCOPED_TRACE(month);
    EXPECT_EQ(DateUtils::maximumDayInMonthFor(2001, month), common[month - 1]);
    EXPECT_EQ(DateUtils::maximumDayInMonthFor(2000, month), month == 2 ? 29 : common[month - 1]);
  }
  // Months outside 1 to 12 carry into the year. For 14, fQuotient(14, 1, 13) = 1 year is added and
  // modulo(14, 1, 13) = 2 is the month; month 0 goes back to December.
  EXPECT_EQ(DateUtils::maximumDayInMonthFor(2001, 14), 28);  // February 2002
  EXPECT_EQ(DateUtils::maximumDayInMonthFor(1999, 14), 29);  // February 2000
  EXPECT_EQ(DateUtils::maximumDayInMonthFor(2001, 0), 31);   // December 2000
  EXPECT_EQ(DateUtils::maximumDayInMonthFor(MAPM(2000), MAPM(2)), 29);
}

TEST(DateUtils, IntegerFunctionsFloorTowardNegativeInfinity) {
  // The quotient is floored, not truncated: -1 / 4 gives -1, and the remainder is then -1 - (-1 *
  // 4) = 3.
  EXPECT_EQ(DateUtils::fQuotient(-1, 4), -1);
  EXPECT_EQ(DateUtils::modulo(-1, 4), 3);
  EXPECT_EQ(DateUtils::fQuotient(7, 4), 1);
  // The remainder takes the sign of the divisor: 7 / -4 floors to -2, and 7 - 8 = -1.
  EXPECT_EQ(DateUtils::modulo(7, -4), -1);
  // A zero divisor yields 0 here and raises no error.
  EXPECT_EQ(DateUtils::fQuotient(5, 0), 0);
  // The three-argument forms work on a range whose lower bound is included and whose upper bound
  // is not. With 1 and 13 they wrap month numbers: 13 becomes 1 with a quotient of 1, while 12
  // stays 12.
  EXPECT_EQ(DateUtils::modulo(13, 1, 13), 1);
  EXPECT_EQ(DateUtils::modulo(12, 1, 13), 12);
  EXPECT_EQ(DateUtils::fQuotient(13, 1, 13), 1);
  // The true quotient 2147483648 does not fit an int, so the result is held at the largest int.
  // The 1e300 case below is held in the same way.
  EXPECT_EQ(DateUtils::fQuotient(-2147483647 - 1, -1), 2147483647);
  EXPECT_EQ(DateUtils::fQuotient(-1.5, 1.0), -2);
  EXPECT_EQ(DateUtils::modulo(-1.5, 1.0), 0.5);
  EXPECT_EQ(DateUtils::fQuotient(1e300, 1.0), 2147483647);
  EXPECT_EQ(DateUtils::modulo(MAPM("-7.5"), MAPM(2)), MAPM("0.5"));
  EXPECT_EQ(DateUtils::modulo(MAPM("7.5"), MAPM(-2)), MAPM("-0.5"));
  EXPECT_EQ(DateUtils::modulo(MAPM(-6), MAPM(3)), MAPM(0));
  // Exact however far the fraction lies from the integer part.
  EXPECT_EQ(DateUtils::modulo(MAPM("-1e40") - MAPM("1e-35"), MAPM(1)), MAPM(1) - MAPM("1e-35"));
}

TEST(DateUtils, AsIntRefusesValuesBeyondThirtyTwoBits) {
  EXPECT_EQ(DateUtils::asInt(MAPM("-2147483648")), -2147483647 - 1);
  EXPECT_EQ(DateUtils::asInt(MAPM("2147483647")), 2147483647);
  // A fraction is rounded and not refused; the half goes up to 3.
  EXPECT_EQ(DateUtils::asInt(MAPM("2.5")), 3);
  EXPECT_EQ(vt::errorReason([] { DateUtils::asInt(MAPM("2147483648")); }),
            "Invalid representation of an int [err:FORG0001]");
  EXPECT_EQ(vt::errorCode([] { DateUtils::asInt(MAPM("-2147483649")); }), "FORG0001");
  // Catches the concrete exception type to read its operation name. Without the explicit failure,
  // the test would pass silently if nothing were thrown.
  try {
    DateUtils::asInt(MAPM("1e20"));
    ADD_FAILURE() << "no error";
  } catch (const XPath2TypeCastException& e) {
    EXPECT_EQ(vt::utf8(e.getOperation()), "DateUtils::asInt");
  }
  EXPECT_EQ(vt::errorCode([] { DateUtils::maximumDayInMonthFor(MAPM("1e10"), MAPM(2)); }), "FORG0001");
}

// The digit count is a minimum width that leaves out the sign: -5 at 4 gives "-0005", and 12345 at
// 2 is not cut. The int and MAPM overloads must agree.
TEST(DateUtils, FormatNumberPadsAfterTheSign) {
  const struct {
    int value, digits;
    const char16_t* text;
  } cases[] = {
      {-5, 4, u"-0005"}, {12345, 2, u"12345"}, {7, 2, u"07"}, {0, 3, u"000"}, {-2147483647 - 1, 1, u"-2147483648"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    XERCES_CPP_NAMESPACE::XMLBuffer buffer;
    // Existing content has to survive, because formatNumber appends to the buffer.
    buffer.append(u"x");
    DateUtils::formatNumber(c.value, c.digits, buffer);
    EXPECT_EQ(vt::u16(buffer.getRawBuffer()), u"x" + std::u16string(c.text));
    buffer.reset();
    DateUtils::formatNumber(MAPM(c.value), c.digits, buffer);
    EXPECT_EQ(vt::u16(buffer.getRawBuffer()), c.text);
  }
  XERCES_CPP_NAMESPACE::XMLBuffer buffer;
  DateUtils::formatNumber(MAPM("-123456789012345678901234567890"), 32, buffer);
  EXPECT_EQ(vt::u16(buffer.getRawBuffer()), u"-00123456789012345678901234567890");
}

// Sets TZ for one test and restores UTC (the test runner's zone) on every exit.
class TimezoneScope {
public:
  // tzset() makes the C library read the changed variable; setting TZ alone need not affect later
  // local time conversions.
  explicit TimezoneScope(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  ~TimezoneScope() {
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // A copy would put UTC back when it is destroyed, while the original is still meant to be in
  // force.
  TimezoneScope(const TimezoneScope&) = delete;
  TimezoneScope& operator=(const TimezoneScope&) = delete;
};

TEST(ContextUtils, TimezoneFollowsTheHostZone) {
  DateUtils::initialize();
  // POSIX zone strings count hours west of Greenwich, so "XST-3" lies three hours east and gives
  // +10800 seconds. In the last row XDT names no offset and is therefore one hour ahead of its
  // standard time.
  const struct {
    const char* tz;
    int seconds;
  } zones[] = {
      {"UTC", 0},
      {"XST-3", 3 * 3600},
      {"XST+5", -5 * 3600},
      {"XST-5:30", 5 * 3600 + 1800},
      // Standard time UTC+1 with daylight saving time all year round.
      {"XST-1XDT,J1/0,J365/25", 2 * 3600},
  };
  for (const auto& zone : zones) {
    SCOPED_TRACE(zone.tz);
    TimezoneScope scope(zone.tz);
    EXPECT_EQ(ContextUtils::getTimezone(), zone.seconds);
  }
  DateUtils::terminate();
}

TEST(DateUtils, TheCurrentDateAndTimeAreTheHostsLocalTimeWithItsOffset) {
  vt::TestValueContext context;
  context.setCurrentTime(951782400 + 20 * 3600);  // 2000-02-29T20:00:00Z
  // An implicit timezone of minus one hour that must not show in the results: they carry the
  // host's offset, first Z and then +05:30.
  context.setImplicitTimezone(context.getItemFactory()->createDayTimeDuration(MAPM(-3600), &context));
  const auto text = [&](const Item::Ptr& item) { return vt::utf8(item->asString(&context)); };
  EXPECT_EQ(text(DateUtils::getCurrentDateTime(&context)), "2000-02-29T20:00:00Z");
  // 20:00Z plus 5:30 is 01:30 on the next day. The leap day makes this a change of month as well,
  // from 29 February to 1 March.
  TimezoneScope scope("XST-5:30");
  EXPECT_EQ(text(DateUtils::getCurrentDate(&context)), "2000-03-01+05:30");
  EXPECT_EQ(text(DateUtils::getCurrentDateTime(&context)), "2000-03-01T01:30:00+05:30");
  EXPECT_EQ(text(DateUtils::getCurrentTime(&context)), "01:30:00+05:30");
}

TEST(DateUtils, ThreadSafeCalendarFunctionsCopyTheResult) {
  DateUtils::initialize();
  DateUtils::initialize();  // a second call keeps the lock
  // Exactly 365 days after the epoch is 1 January 1971, hence tm_year 71 and tm_yday 0.
  const time_t when = 86400 * 365;
  struct tm out {};
  EXPECT_EQ(DateUtils::threadsafe_gmtime(&when, &out), &out);
  EXPECT_EQ(out.tm_year, 71);
  EXPECT_EQ(out.tm_yday, 0);
  // Midnight in local time as well, because the process runs in UTC here.
  EXPECT_EQ(DateUtils::threadsafe_localtime(&when, &out), &out);
  EXPECT_EQ(out.tm_hour, 0);
  DateUtils::terminate();
  EXPECT_EQ(DateUtils::threadsafe_gmtime(&when, &out), &out);  // without the lock too
}

}  // namespace
