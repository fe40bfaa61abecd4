// date and time values: their readers, midnight and 24:00:00, comparison on
// instants and on the reference day, arithmetic, timezones and casts.
#include <vantor/items/impl/ATDateOrDerivedImpl.hpp>
#include <vantor/items/impl/ATTimeOrDerivedImpl.hpp>
#include <vantor/utils/DateUtils.hpp>

#include "items/CalendarTest.hpp"

namespace {

using vt::utf8;

// Expected from both readers for an offset that is well formed but beyond 14 hours. It differs
// from the invalid-text message in reason and in code, so a reader has to tell a bad offset from
// bad syntax.
const char range[] = "error: Timezone outside of valid range created [err:FODT0003]";

// Builds date and time values directly from their implementation classes, so the readers are
// tested without the whitespace collapsing and validation of the factories. Each helper returns
// the value's text or "error: " and the reason, which lets one string column hold both outcomes.
class DateAndTimeTest : public vt::CalendarTest {
protected:
  std::string readDate(const XMLCh* value) {
    return vt::textOrError([&] { return Item::Ptr(new ATDateOrDerivedImpl(xs, u"date", value, &context)); }, &context);
  }
  std::string readTime(const XMLCh* value) {
    return vt::textOrError([&] { return Item::Ptr(new ATTimeOrDerivedImpl(xs, u"time", value, &context)); }, &context);
  }
};

TEST_F(DateAndTimeTest, TheDateReaderKeepsValidDatesAndRefusesTheRest) {
  const char invalid[] = "error: Invalid representation of date [err:FORG0001]";
  const struct {
    const char16_t* text;
    const char* expected;
  } cases[] = {
      {u"-0001-12-31", "-0001-12-31"},
      {u"2002-03-07-07:00", "2002-03-07-07:00"},
      {u"2000-01-01Z", "2000-01-01Z"},
      {u"2000-01-01+00:00", "2000-01-01Z"},
      {u"2000-02-29", "2000-02-29"},
      {u"12345-12-31", "12345-12-31"},
      {u"", invalid},
      {u"0000-01-01", invalid},
      {u"2001-02-29", invalid},
      {u"2000-13-01", invalid},
      {u"2000-00-10", invalid},
      {u"2000-01-32", invalid},
      {u"2000-1-01", invalid},
      {u"2000-01-01T00:00:00", invalid},
      {u"2000-01-01+05", invalid},
      {u"2000-01-01+25:00", invalid},
      {u"2000-01-01Z ", invalid},
      {u"2000-01-01+14:01", range},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8(c.text));
    EXPECT_EQ(readDate(c.text), c.expected);
    // Puts the same text and expected outcome to the factory, so a rule changed in one of the two
    // routes shows up here.
    expectFactoryAgrees(AnyAtomicType::AOT_DATE, c.text, c.expected);
  }
}

TEST_F(DateAndTimeTest, TheTimeReaderKeepsFifteenDigitsOfTheFractionAndStoresMidnightAs0000) {
  const char invalid[] = "error: Invalid representation of time [err:FORG0001]";
  // Hour 24 is accepted just as exactly 24:00:00 and is stored as 00:00:00, so 24:30:00 and
  // 24:00:00.5 are refused. The 18-digit fraction is rounded, not cut: the digits after the
  // fifteenth are 678, so ...345 becomes ...346.
  const struct {
    const char16_t* text;
    const char* expected;
  } cases[] = {
      {u"24:00:00", "00:00:00"},
      {u"24:00:00Z", "00:00:00Z"},
      {u"12:00:00.1", "12:00:00.1"},
      {u"12:00:00Z", "12:00:00Z"},
      {u"12:00:00.123456789012345678", "12:00:00.123456789012346"},
      {u"23:59:59.5-14:00", "23:59:59.5-14:00"},
      {u"00:00:00.000", "00:00:00"},
      {u"-12:00:00", invalid},
      {u"25:00:00", invalid},
      {u"24:30:00", invalid},
      {u"24:00:00.5", invalid},
      {u"12:60:00", invalid},
      {u"12:00:60", invalid},
      {u"12:00", invalid},
      {u"12:00:00.", invalid},
      {u"1:00:00", invalid},
      {u"12:00:00+05:00:00", invalid},
      {u"12:00:00+14:30", range},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8(c.text));
    EXPECT_EQ(readTime(c.text), c.expected);
    expectFactoryAgrees(AnyAtomicType::AOT_TIME, c.text, c.expected);
  }
}

TEST_F(DateAndTimeTest, DatesCompareAsTheInstantsOfTheirMidnights) {
  // Midnight at +05:00 is 19:00Z on the day before, so the same calendar date is earlier. On the
  // next line both midnights fall on 2000-01-01T10:00Z, although the written dates differ.
  EXPECT_EQ(date(u"2000-01-01+05:00")->compare(date(u"2000-01-01Z"), &context), -1);
  EXPECT_EQ(date(u"2000-01-02+14:00")->compare(date(u"2000-01-01-10:00"), &context), 0);
  // From here a date without a timezone is read at +05:00, so its midnight matches that of the
  // explicit one.
  setImplicitTimezone(u"PT5H");
  EXPECT_TRUE(date(u"2000-01-01")->equals(date(u"2000-01-01+05:00"), &context));
  EXPECT_EQ(vt::errorOperation([&] { date(u"2000-01-01")->equals(time(u"00:00:00"), &context); }),
            "ATDateOrDerivedImpl::equals");
  // The answer is two days because 2000 has a 29 February. In the next line the midnights are five
  // hours apart, so the difference of two dates need not be whole days.
  EXPECT_EQ(text(date(u"2000-03-01")->subtractDate(date(u"2000-02-28"), &context)), "P2D");
  EXPECT_EQ(text(date(u"2000-01-01Z")->subtractDate(date(u"2000-01-01+05:00"), &context)), "PT5H");
}

TEST_F(DateAndTimeTest, DateComponentsTimezonesAndArithmeticKeepTheLocalDate) {
  const ATDateOrDerived::Ptr value = date(u"2002-03-07-07:00");
  EXPECT_EQ(text(value->getYears(&context)), "2002");
  EXPECT_EQ(text(value->getMonths(&context)), "3");
  EXPECT_EQ(text(value->getDays(&context)), "7");
  // Midnight at -07:00 is 07:00Z, which is 21:00 on the previous day at -10:00, so the date moves
  // back. At +10:00 it is 17:00 of the same day and the date stays.
  EXPECT_EQ(text(value->addTimezone(dayTime(u"-PT10H"), &context)), "2002-03-06-10:00");
  EXPECT_EQ(text(value->addTimezone(dayTime(u"PT10H"), &context)), "2002-03-07+10:00");
  // With no timezone to convert from, the offset is attached and the date is kept. A null timezone
  // in the next line removes the offset, again without moving the date.
  EXPECT_EQ(text(date(u"2002-03-07")->addTimezone(dayTime(u"-PT10H"), &context)), "2002-03-07-10:00");
  EXPECT_EQ(text(value->setTimezone(Timezone::Ptr(), &context)), "2002-03-07");

  // The sum is 02:30 on 1 November, of which the date is kept. Subtracting one hour from midnight
  // two lines below likewise lands on the day before.
  EXPECT_EQ(text(date(u"2004-10-30Z")->addDayTimeDuration(dayTime(u"P2DT2H30M0S"), &context)), "2004-11-01Z");
  EXPECT_EQ(text(date(u"2000-01-31+05:00")->addDayTimeDuration(dayTime(u"P1D"), &context)), "2000-02-01+05:00");
  EXPECT_EQ(text(date(u"2000-03-01")->subtractDayTimeDuration(dayTime(u"PT1H"), &context)), "2000-02-29");
  // February has no day 31, so the day is lowered to the month's last, the 29th in 2000. The next
  // line steps from year 1 to year -1 because there is no year 0.
  EXPECT_EQ(text(date(u"2000-01-31+05:00")->addYearMonthDuration(yearMonth(u"P1M"), &context)), "2000-02-29+05:00");
  EXPECT_EQ(text(date(u"0001-02-28")->subtractYearMonthDuration(yearMonth(u"P1Y"), &context)), "-0001-02-28");
}

TEST_F(DateAndTimeTest, DateCastsToDateTimeAtMidnightAndToTheGregorianTypes) {
  const ATDateOrDerived::Ptr value = date(u"2000-01-15+05:00");
  EXPECT_EQ(castText(value, AnyAtomicType::AOT_DATE_TIME), "2000-01-15T00:00:00+05:00");
  EXPECT_EQ(castText(value, AnyAtomicType::AOT_G_MONTH_DAY), "--01-15+05:00");
  EXPECT_EQ(castText(value, AnyAtomicType::AOT_G_YEAR_MONTH), "2000-01+05:00");
  EXPECT_EQ(castText(value, AnyAtomicType::AOT_G_DAY), "---15+05:00");
  EXPECT_EQ(castText(value, AnyAtomicType::AOT_STRING), "2000-01-15+05:00");
  EXPECT_EQ(castText(date(u"-0001-12-31"), AnyAtomicType::AOT_G_YEAR), "-0001");
}

TEST_F(DateAndTimeTest, TimesCompareAndSubtractOnTheReferenceDay) {
  EXPECT_EQ(text(time(u"11:12:00Z")->subtractTime(time(u"04:00:00-05:00"), &context)), "PT2H12M");
  // 23:00 at -05:00 is 04:00Z on the following day. Comparison does not wrap it back, so it is
  // later than 04:00Z by a whole day.
  EXPECT_EQ(time(u"23:00:00-05:00")->compare(time(u"04:00:00Z"), &context), 1);
  setImplicitTimezone(u"-PT5H");
  EXPECT_TRUE(time(u"12:00:00")->equals(time(u"17:00:00Z"), &context));
  EXPECT_EQ(vt::errorOperation([&] { time(u"12:00:00")->equals(date(u"2000-01-01"), &context); }),
            "ATTimeOrDerivedImpl::equals");
  // The reference day is 31 December 1972, expressed in seconds: its absolute day number times
  // 86400.
  const MAPM reference = DateUtils::convertDMY2Absolute(MAPM(31), MAPM(12), MAPM(1972)) * MAPM(86400);
  EXPECT_EQ(ATTimeOrDerivedImpl::parseTime(u"01:00:00+01:00", MAPM()), reference);
  // The second argument is the offset in seconds for a text without one: 03:00 less 10800 seconds
  // is midnight UTC. The line above passes zero, as its text has its own offset.
  EXPECT_EQ(ATTimeOrDerivedImpl::parseTime(u"03:00:00", MAPM(10800)), reference);
  const ATTimeOrDerivedImpl midnight(xs, u"time", u"00:00:00", &context);
  // Relies on the implicit -05:00 set earlier in this test: local midnight is then 05:00Z, 18000
  // seconds after the reference.
  EXPECT_EQ(midnight.buildReferenceDateTime(&context), reference + MAPM(18000));
}

TEST_F(DateAndTimeTest, TimeArithmeticWrapsAroundMidnight) {
  EXPECT_EQ(text(time(u"00:30:00")->addDayTimeDuration(dayTime(u"-PT1H"), &context)), "23:30:00");
  EXPECT_EQ(text(time(u"23:00:00")->addDayTimeDuration(dayTime(u"PT2H"), &context)), "01:00:00");
  // Whole days have no effect on a time: 23:00 less 23 hours and half a second is half a second
  // before midnight.
  EXPECT_EQ(text(time(u"23:00:00Z")->subtractDayTimeDuration(dayTime(u"P3DT23H0.5S"), &context)), "23:59:59.5Z");
  // 10:00 at -05:00 is 15:00Z, which at +10:00 is 01:00 of the next day. The day is not shown, but
  // the value still compares equal to 15:00Z below.
  const ATTimeOrDerived::Ptr shifted = time(u"10:00:00-05:00")->addTimezone(dayTime(u"PT10H"), &context);
  EXPECT_EQ(text(shifted), "01:00:00+10:00");
  EXPECT_EQ(text(shifted->getHours(&context)), "1");
  EXPECT_EQ(shifted->compare(time(u"15:00:00Z"), &context), 0);
  EXPECT_EQ(text(time(u"10:00:00")->addTimezone(dayTime(u"PT1H"), &context)), "10:00:00+01:00");
  EXPECT_EQ(text(time(u"10:00:00Z")->setTimezone(Timezone::Ptr(), &context)), "10:00:00");
  EXPECT_EQ(text(time(u"10:20:30.25")->getSeconds(&context)), "30.25");
  EXPECT_EQ(text(time(u"10:20:30.25")->getMinutes(&context)), "20");
}

TEST_F(DateAndTimeTest, ATimeCastToDateTimeTakesTodayFromTheContextsClock) {
  context.setCurrentTime(951782400);  // 2000-02-29T00:00:00Z; the tests run in UTC
  // The date is taken as the clock gives it and joined to the value's own time and offset. At
  // -05:00 the clock's instant would still be 28 February, so the date is not converted to the
  // value's timezone.
  EXPECT_EQ(castText(time(u"10:00:00-05:00"), AnyAtomicType::AOT_DATE_TIME), "2000-02-29T10:00:00-05:00");
  EXPECT_EQ(castText(time(u"23:59:59"), AnyAtomicType::AOT_DATE_TIME), "2000-02-29T23:59:59");
  EXPECT_EQ(castText(time(u"23:59:59"), AnyAtomicType::AOT_UNTYPED_ATOMIC), "23:59:59");
}

}  // namespace
