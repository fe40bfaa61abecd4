// dateTime values: the reader and its refusals, canonical texts, comparison
// under the implicit timezone, components, timezones, duration arithmetic,
// differences and casts.
#include <vantor/items/impl/ATDateOrDerivedImpl.hpp>
#include <vantor/items/impl/ATDateTimeOrDerivedImpl.hpp>
#include <vantor/items/impl/ATDurationOrDerivedImpl.hpp>
#include <vantor/items/impl/ATGDayOrDerivedImpl.hpp>
#include <vantor/items/impl/ATGMonthDayOrDerivedImpl.hpp>
#include <vantor/items/impl/ATGMonthOrDerivedImpl.hpp>
#include <vantor/items/impl/ATGYearMonthOrDerivedImpl.hpp>
#include <vantor/items/impl/ATGYearOrDerivedImpl.hpp>
#include <vantor/items/impl/ATTimeOrDerivedImpl.hpp>

#include "items/CalendarTest.hpp"

namespace {

using vt::utf8;

// The tests here make values with the helpers of the shared calendar fixture and compare canonical
// texts, error codes or error operations with literals. The reader table goes through two routes,
// the class's own constructor and the datatype factory, and expects the same outcome from both.
// Errors are turned into text as well, so accepted and refused inputs share one table. The
// implicit timezone is part of the fixture's context, so a test that depends on it sets it first,
// and a later change affects values that already exist.
const char invalid[] = "error: Invalid representation of dateTime [err:FORG0001]";
// Expected where the timezone is well formed but lies more than 14 hours from UTC: +14:00 is read,
// +14:30 gives this error. An hour such as +25:00 fails earlier, as an invalid representation.
const char range[] = "error: Timezone outside of valid range created [err:FODT0003]";
// Expected where the text is a correct dateTime but its year does not fit 32 bits. The arithmetic
// test below declares a local array of the same name, without the "error: " prefix, which hides
// this one there.
const char overflow[] = "error: Overflow/underflow in date/time operation [err:FODT0001]";

// Adds direct construction of the implementation class to the calendar fixture, so that a failure
// can be pinned on the reader itself or on the factory in front of it.
class DateTimeTest : public vt::CalendarTest {
protected:
  /// The class's own reader, without the validator of the datatype factory.
  std::string read(const XMLCh* value) {
    // Construction happens inside the lambda, so an exception from the constructor reaches
    // textOrError and comes back as an "error: ..." text instead of ending the test.
    return vt::textOrError([&] { return Item::Ptr(new ATDateTimeOrDerivedImpl(xs, u"dateTime", value, &context)); },
                           &context);
  }
};

// Hour 24 is accepted with zero minutes and seconds and means midnight of the next day, so
// 1999-12-31T24:00:00Z carries through day, month and year to 2000-01-01. The same carry makes
// 2147483647-12-31T24:00:00 an overflow, though its written year fits. There is no year 0, and
// both +00:00 and -00:00 print as Z. Form and calendar are judged before the size of the year:
// 2147483648-02-30 is invalid, not an overflow.
TEST_F(DateTimeTest, TheReaderKeepsEveryValidFormAndRefusesTheRest) {
  const struct {
    const char16_t* text;
    // Either the canonical text or one of the three error texts above, since read returns both as
    // a string.
    const char* expected;
  } cases[] = {
      {u"2000-01-01T24:00:00", "2000-01-02T00:00:00"},
      {u"1999-12-31T24:00:00Z", "2000-01-01T00:00:00Z"},
      {u"-0044-03-15T12:00:00", "-0044-03-15T12:00:00"},
      {u"-0001-12-31T23:59:59", "-0001-12-31T23:59:59"},
      {u"12345-01-01T00:00:00", "12345-01-01T00:00:00"},
      {u"2000-01-01T00:00:00.500", "2000-01-01T00:00:00.5"},
      {u"2000-01-01T00:00:07", "2000-01-01T00:00:07"},
      {u"2000-01-01T00:00:00+00:00", "2000-01-01T00:00:00Z"},
      {u"2000-01-01T00:00:00-00:00", "2000-01-01T00:00:00Z"},
      {u"2000-02-29T00:00:00", "2000-02-29T00:00:00"},
      {u"2000-01-01T00:00:00+14:00", "2000-01-01T00:00:00+14:00"},
      {u"2000-01-01T23:30:00-05:00", "2000-01-01T23:30:00-05:00"},
      // The fraction is exact, however long; beyond 50 digits it is cut, never rounded up to 60.
      {u"2000-01-01T00:00:00.1234567890123456789012345", "2000-01-01T00:00:00.1234567890123456789012345"},
      {u"2000-01-01T00:00:59.99999999999999999999999999999999999999999999999999999",
       "2000-01-01T00:00:59.99999999999999999999999999999999999999999999999999"},
      {u"0000-01-01T00:00:00", invalid},
      {u"-0000-01-01T00:00:00", invalid},
      {u"2000-02-30T00:00:00", invalid},
      {u"1900-02-29T00:00:00", invalid},
      {u"2000-13-01T00:00:00", invalid},
      {u"2000-00-01T00:00:00", invalid},
      {u"2000-01-00T00:00:00", invalid},
      {u"2000-01-01T25:00:00", invalid},
      {u"2000-01-01T24:00:01", invalid},
      {u"2000-01-01T24:30:00", invalid},
      {u"2000-01-01T12:60:00", invalid},
      {u"2000-01-01T12:00:60", invalid},
      {u"2000-01-01T12:00:00+25:00", invalid},
      {u"2000-01-01T12:00:00+05:60", invalid},
      {u"2000-01-01T00:00:00+14:30", range},
      {u"2000-01-01T00:00:00-15:00", range},
      // Missing components and trailing text.
      {u"", invalid},
      {u"-", invalid},
      {u"2000-01-01", invalid},
      {u"2000-01-01T12:00", invalid},
      {u"2000-01-01T12:00:", invalid},
      {u"2000-01-01T12:00:00.", invalid},
      {u"2000-01-01T12:00:00+05:", invalid},
      {u"2000-01-01T12:00:00+05", invalid},
      {u"2000-01-01T12:00:00Zx", invalid},
      {u"2000-01-01T12:00:00 ", invalid},
      {u"2000-01-01T1:00:00", invalid},
      {u"200-01-01T00:00:00", invalid},
      {u"02000-01-01T00:00:00", invalid},
      {u"+2000-01-01T00:00:00", invalid},
      // Years are those of 32 bits, the range that arithmetic keeps to as well;
      // a well-formed value beyond them overflows.
      {u"2147483647-12-31T23:59:59", "2147483647-12-31T23:59:59"},
      {u"-2147483648-01-01T00:00:00", "-2147483648-01-01T00:00:00"},
      {u"2147483648-01-01T00:00:00", overflow},
      {u"-2147483649-12-31T00:00:00", overflow},
      {u"123456789012345678901234-01-01T00:00:00", overflow},
      {u"2147483647-12-31T24:00:00", overflow},
      {u"2147483648-02-30T00:00:00", invalid},
  };
  for (const auto& c : cases) {
    // Many rows expect the same error text, so the input is what identifies a failing row.
    SCOPED_TRACE(utf8(c.text));
    EXPECT_EQ(read(c.text), c.expected);
    // The factory puts a validator before the reader; this checks that the validator neither
    // refuses more nor changes which error is reported.
    expectFactoryAgrees(AnyAtomicType::AOT_DATE_TIME, c.text, c.expected);
  }
}

// The precision object stays in scope for the whole test, so the values below are read under that
// setting rather than the one the reader table uses, where the same 25-digit fraction survives
// whole.
TEST_F(DateTimeTest, SecondsFollowTheDecimalPrecisionSetting) {
  const vt::StandardPrecision standard;
  // The fraction is cut after 18 digits. The nineteenth digit is 9, so rounding would have ended
  // the text in 679 instead of 678.
  EXPECT_EQ(text(dateTime(u"2000-01-01T00:00:00.1234567890123456789012345")), "2000-01-01T00:00:00.123456789012345678");
  // Durations keep their seconds below 10^19, one digit more than the precision.
  EXPECT_EQ(text(dayTime(u"PT9999999999999999999S")), "P115740740740740DT17H46M39S");
  // One second more than the value above, which is 115740740740740 days of 86400 seconds plus
  // 63999 seconds, that is 17:46:39. Reaching 10^19 is refused as a duration overflow, not cut
  // like a fraction.
  EXPECT_EQ(vt::errorCode([&] { dayTime(u"PT10000000000000000000S"); }), "FODT0002");
}

/// Constructs a value of the class `Impl` from `value` (its type left null).
template <class Impl>
void construct(const XMLCh* value, const DynamicContext* context) {
  // The temporary is destroyed at the end of the statement, because callers look just at the
  // exception. Every instantiation has the same signature, which lets the table below hold them as
  // plain function pointers.
  Impl(nullptr, nullptr, value, context);
}

// The operation is a literal in the error, and its spelling differs between classes and sometimes
// within one: gMonth reports an XSGMonthImpl name for null but an ATGMonthOrDerivedImpl name for
// bad text. The table fixes the exact strings, so renaming one has to be done here too.
TEST_F(DateTimeTest, EveryReaderNamesItsOwnOperationForNullAndForBadText) {
  const struct {
    void (*construct)(const XMLCh*, const DynamicContext*);
    // The operation reported when the text pointer itself is null, as opposed to text that does
    // not parse.
    const char* onNull;
    const char* onBadText;
  } cases[] = {
      {construct<ATDateTimeOrDerivedImpl>, "ATDateTimeOrDerivedImpl::setDateTime", "XSDateTimeImpl::setDateTime"},
      {construct<ATDateOrDerivedImpl>, "ATDateOrDerived::setDate", "ATDateOrDerivedImpl::setDate"},
      {construct<ATTimeOrDerivedImpl>, "XSTimeImpl::setTime", "XSTimeImpl::setTime"},
      {construct<ATGYearMonthOrDerivedImpl>, "ATGYearMonthOrDerivedImpl::setGYearMonth",
       "ATGYearMonthOrDerivedImpl::setGYearMonth"},
      {construct<ATGYearOrDerivedImpl>, "ATGYearOrDerivedImpl::setGYear", "ATGYearOrDerivedImpl::setGYear"},
      {construct<ATGMonthDayOrDerivedImpl>, "XSGMonthDayImpl::setGMonthDay", "XSGMonthDayImpl::setGMonthDay"},
      {construct<ATGMonthOrDerivedImpl>, "XSGMonthImpl::setGMonth", "ATGMonthOrDerivedImpl::setGMonth"},
      {construct<ATGDayOrDerivedImpl>, "ATGDayOrDerivedImpl::setGDay", "ATGDayOrDerivedImpl::setGDay"},
      {construct<ATDurationOrDerivedImpl>, "XSDurationImpl::setDuration", "ATDurationOrDerivedImpl::setDuration"},
  };
  for (const auto& c : cases) {
    // The function pointer has no readable form, and this name differs in every row, so it serves
    // as the label.
    SCOPED_TRACE(c.onBadText);
    EXPECT_EQ(vt::errorOperation([&] { c.construct(nullptr, &context); }), c.onNull);
    // The text "x" fits none of the nine forms, since they begin with a digit, a minus sign or P.
    EXPECT_EQ(vt::errorOperation([&] { c.construct(u"x", &context); }), c.onBadText);
    EXPECT_EQ(vt::errorCode([&] { c.construct(u"x", &context); }), "FORG0001");
  }
}

// The implicit timezone is applied when values are compared, not when they are read, so one and
// the same value gives different answers as the setting changes.
TEST_F(DateTimeTest, ComparisonIsOnTheInstantUnderTheImplicitTimezone) {
  EXPECT_TRUE(dateTime(u"2000-01-01T12:00:00Z")->equals(dateTime(u"2000-01-01T13:00:00+01:00"), &context));
  // At five hours behind UTC, the local 12:00:00 below stands for 17:00:00Z. It is therefore later
  // than 12:00:00Z, equal to 17:00:00Z and earlier than 17:00:01Z.
  setImplicitTimezone(u"-PT5H");
  const ATDateTimeOrDerived::Ptr local = dateTime(u"2000-01-01T12:00:00");
  EXPECT_EQ(local->compare(dateTime(u"2000-01-01T12:00:00Z"), &context), 1);
  EXPECT_EQ(local->compare(dateTime(u"2000-01-01T17:00:00Z"), &context), 0);
  EXPECT_EQ(local->compare(dateTime(u"2000-01-01T17:00:01Z"), &context), -1);
  // The value is not made again. With a zero offset its 12:00:00 now means 12:00:00Z, so the
  // comparison that gave 1 above gives 0.
  setImplicitTimezone(u"PT0S");
  EXPECT_EQ(local->compare(dateTime(u"2000-01-01T12:00:00Z"), &context), 0);
  // A date is not converted to its midnight for the comparison; mixing the two types is a type
  // error.
  EXPECT_EQ(vt::errorCode([&] { local->equals(date(u"2000-01-01"), &context); }), "XPTY0004");
  EXPECT_EQ(vt::errorOperation([&] { local->equals(date(u"2000-01-01"), &context); }),
            "ATDateTimeOrDerivedImpl::equals");
}

// The value is 2000-01-02T04:30:07.25Z in UTC, so a component taken from the UTC instant would
// show day 2 and hour 4 instead of 1 and 23.
TEST_F(DateTimeTest, ComponentsAreThoseOfTheLocalTime) {
  const ATDateTimeOrDerived::Ptr value = dateTime(u"2000-01-01T23:30:07.25-05:00");
  EXPECT_EQ(text(value->getYears(&context)), "2000");
  EXPECT_EQ(text(value->getMonths(&context)), "1");
  EXPECT_EQ(text(value->getDays(&context)), "1");
  EXPECT_EQ(text(value->getHours(&context)), "23");
  EXPECT_EQ(text(value->getMinutes(&context)), "30");
  EXPECT_EQ(text(value->getSeconds(&context)), "7.25");
  // The type is part of the result: a month cannot be negative, while a year can, as the -44 below
  // shows, and so is a plain integer.
  EXPECT_EQ(utf8(value->getMonths(&context)->getTypeName()), "nonNegativeInteger");
  EXPECT_EQ(utf8(value->getYears(&context)->getTypeName()), "integer");
  EXPECT_EQ(text(dateTime(u"-0044-03-15T12:00:00")->getYears(&context)), "-44");
  EXPECT_EQ(utf8(value->getTimezone()->asString(&context)), "-05:00");
}

TEST_F(DateTimeTest, SetTimezoneKeepsTheWallClockAndAddTimezoneTheInstant) {
  const ATDateTimeOrDerived::Ptr value = dateTime(u"2000-01-01T23:30:00-05:00");
  // A null timezone removes the offset and leaves the clock reading as it was, without converting
  // to UTC first.
  const ATDateTimeOrDerived::Ptr stripped = value->setTimezone(Timezone::Ptr(), &context);
  EXPECT_EQ(text(stripped), "2000-01-01T23:30:00");
  EXPECT_FALSE(stripped->hasTimezone());
  // The offset is given in seconds, so 3600 prints as +01:00. The clock still reads 23:30:00,
  // which means that the instant has changed.
  EXPECT_EQ(text(stripped->setTimezone(new Timezone(MAPM(3600)), &context)), "2000-01-01T23:30:00+01:00");

  // 10:00 at -05:00 is 15:00Z, which at +10:00 is 01:00 on the following day.
  EXPECT_EQ(text(dateTime(u"2002-03-07T10:00:00-05:00")->addTimezone(dayTime(u"PT10H"), &context)),
            "2002-03-08T01:00:00+10:00");
  // With no timezone to convert from, the value keeps its clock reading and simply receives the
  // new offset.
  EXPECT_EQ(text(dateTime(u"2002-03-07T10:00:00")->addTimezone(dayTime(u"-PT10H"), &context)),
            "2002-03-07T10:00:00-10:00");
  // Fifteen hours is past the limit of 14, and arithmetic reports it with the same code as the
  // reader.
  EXPECT_EQ(vt::errorCode([&] { value->addTimezone(dayTime(u"PT15H"), &context); }), "FODT0003");
}

// Months are counted on the local date. The second row is 2000-02-29T21:00:00Z in UTC, where
// adding a month would lead back to March 30 local time instead of April 1. A day the target month
// lacks becomes its last day, so January 31 plus a month is February 29 in 2000 and February 28 in
// 2001. Counting passes from year -1 straight to year 1: -0002-12 plus 25 months is 0002-01.
TEST_F(DateTimeTest, MonthsMoveOnTheLocalCalendarAndClampTheDay) {
  const struct {
    const char16_t* start;
    const char16_t* months;  // a yearMonthDuration
    const char* expected;
  } cases[] = {
      {u"2000-01-31T23:30:00+05:00", u"P1M", "2000-02-29T23:30:00+05:00"},
      {u"2000-03-01T02:00:00+05:00", u"P1M", "2000-04-01T02:00:00+05:00"},
      {u"2001-01-31T00:00:00", u"P1M", "2001-02-28T00:00:00"},
      {u"0001-06-15T00:00:00", u"-P1Y", "-0001-06-15T00:00:00"},
      {u"0001-03-01T00:00:00", u"-P12M", "-0001-03-01T00:00:00"},
      {u"-0001-03-01T00:00:00", u"P1Y", "0001-03-01T00:00:00"},
      {u"-0002-12-15T00:00:00", u"P2Y1M", "0002-01-15T00:00:00"},
      {u"2000-12-15T08:00:00Z", u"P1M", "2001-01-15T08:00:00Z"},
      {u"2000-03-31T00:00:00", u"-P1M", "2000-02-29T00:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8(c.start));
    EXPECT_EQ(text(dateTime(c.start)->addYearMonthDuration(yearMonth(c.months), &context)), c.expected);
  }
  // Subtracting P1M must agree with adding -P1M in the last row, including the clamp from March 31
  // to February 29.
  EXPECT_EQ(text(dateTime(u"2000-03-31T00:00:00")->subtractYearMonthDuration(yearMonth(u"P1M"), &context)),
            "2000-02-29T00:00:00");
}

TEST_F(DateTimeTest, DayTimeDurationsMoveTheInstant) {
  const ATDateTimeOrDerived::Ptr value = dateTime(u"2000-12-31T23:00:00-05:00");
  EXPECT_EQ(text(value->addDayTimeDuration(dayTime(u"PT1H30M"), &context)), "2001-01-01T00:30:00-05:00");
  // The year 2000 has 366 days, so this goes back exactly one calendar year.
  EXPECT_EQ(text(value->subtractDayTimeDuration(dayTime(u"P366D"), &context)), "1999-12-31T23:00:00-05:00");
  // One second before year 1 is the end of year -1, the same gap that month arithmetic steps over.
  EXPECT_EQ(text(dateTime(u"0001-01-01T00:00:00")->subtractDayTimeDuration(dayTime(u"PT1S"), &context)),
            "-0001-12-31T23:59:59");
}

TEST_F(DateTimeTest, ArithmeticThatLeavesTheReadersYearsIsAnOverflow) {
  // Without the "error: " prefix of the constant it hides, because errorReason returns the bare
  // reason.
  const char overflow[] = "Overflow/underflow in date/time operation [err:FODT0001]";
  // The common pointer type lets date and dateTime results share one array. Nothing is computed
  // until the loop calls the lambdas, so the errors arise inside errorReason.
  const std::function<AnyAtomicType::Ptr()> cases[] = {
      [&] { return date(u"2147483647-12-31")->addDayTimeDuration(dayTime(u"P1D"), &context); },
      [&] { return date(u"2000-01-01")->addYearMonthDuration(yearMonth(u"P3000000000Y"), &context); },
      [&] { return date(u"-2147483648-01-01")->subtractDayTimeDuration(dayTime(u"PT1S"), &context); },
      [&] { return date(u"-2147483648-02-01")->subtractYearMonthDuration(yearMonth(u"P2M"), &context); },
      [&] { return dateTime(u"2147483647-12-31T23:00:00")->addDayTimeDuration(dayTime(u"PT1H"), &context); },
      [&] { return dateTime(u"2147483647-12-31T23:00:00")->addYearMonthDuration(yearMonth(u"P1M"), &context); },
      [&] {
        // A count of 40 digits is still readable as a duration, so it is the subtraction that
        // overflows. The concatenated string is a temporary that lives to the end of the return
        // expression, which keeps its c_str valid throughout the call.
        return dateTime(u"1000-01-01T00:00:00")
            ->subtractYearMonthDuration(yearMonth((u"P" + std::u16string(40, u'9') + u"Y").c_str()), &context);
      },
  };
  for (const auto& make : cases) EXPECT_EQ(vt::errorReason([&] { make(); }), overflow);
  // The last day of the range is still reached, and its text reads back.
  const AnyAtomicType::Ptr last = date(u"2147483647-12-30")->addDayTimeDuration(dayTime(u"P1D"), &context);
  EXPECT_EQ(text(last), "2147483647-12-31");
  EXPECT_EQ(text(date(last->asString(&context))), "2147483647-12-31");
  // One second less than the PT1H that overflows from the same start.
  EXPECT_EQ(text(dateTime(u"2147483647-12-31T23:00:00")->addDayTimeDuration(dayTime(u"PT59M59S"), &context)),
            "2147483647-12-31T23:59:59");
}

TEST_F(DateTimeTest, DifferencesAreUTCDayTimeDurationsOrWholeMonths) {
  // 01:00 at +01:00 on January 2 is midnight UTC, exactly one day after the other operand.
  EXPECT_EQ(text(dateTime(u"2000-01-02T01:00:00+01:00")
                     ->subtractDateTimeAsDayTimeDuration(dateTime(u"2000-01-01T00:00:00Z"), &context)),
            "P1D");
  // With two hours ahead as the implicit timezone, the local midnight below is 22:00Z of the day
  // before, hence the negative result.
  setImplicitTimezone(u"PT2H");
  EXPECT_EQ(text(dateTime(u"2000-01-01T00:00:00")
                     ->subtractDateTimeAsDayTimeDuration(dateTime(u"2000-01-01T00:00:00Z"), &context)),
            "-PT2H");
  // A month counts once it is complete. January 31 to March 15 gives one month, and a year that is
  // a single second short gives P11M. Swapping the operands changes the sign, and a part of a
  // month gives P0M.
  const struct {
    const char16_t* to;
    const char16_t* from;
    const char* months;
  } cases[] = {
      {u"2000-03-15T00:00:00Z", u"2000-01-31T00:00:00Z", "P1M"},
      {u"2000-03-31T00:00:00Z", u"2000-01-31T00:00:00Z", "P2M"},
      {u"2001-01-01T00:00:00Z", u"2000-01-01T00:00:01Z", "P11M"},
      {u"2000-01-01T00:00:00Z", u"2001-01-01T00:00:00Z", "-P1Y"},
      {u"2000-01-15T00:00:00Z", u"2000-01-01T00:00:00Z", "P0M"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8(c.to));
    EXPECT_EQ(text(dateTime(c.to)->subtractDateTimeAsYearMonthDuration(dateTime(c.from), &context)), c.months);
  }
}

TEST_F(DateTimeTest, CastsHandTheLocalFieldsToTheTargetWithTheTimezone) {
  // In UTC this time is 18:30:05.5, so the time row would expose a cast that passed on UTC fields.
  const ATDateTimeOrDerived::Ptr value = dateTime(u"2000-01-15T23:30:05.5+05:00");
  const struct {
    AnyAtomicType::AtomicObjectType target;
    const char* expected;
  } cases[] = {
      {AnyAtomicType::AOT_DATE, "2000-01-15+05:00"},
      {AnyAtomicType::AOT_TIME, "23:30:05.5+05:00"},
      {AnyAtomicType::AOT_G_YEAR_MONTH, "2000-01+05:00"},
      {AnyAtomicType::AOT_G_YEAR, "2000+05:00"},
      {AnyAtomicType::AOT_G_MONTH_DAY, "--01-15+05:00"},
      {AnyAtomicType::AOT_G_MONTH, "--01+05:00"},
      {AnyAtomicType::AOT_G_DAY, "---15+05:00"},
      {AnyAtomicType::AOT_STRING, "2000-01-15T23:30:05.5+05:00"},
      {AnyAtomicType::AOT_UNTYPED_ATOMIC, "2000-01-15T23:30:05.5+05:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    const AnyAtomicType::Ptr cast = value->castAsInternal(c.target, nullptr, nullptr, &context);
    // Text alone cannot tell the string result from the untypedAtomic one, since both rows expect
    // the same characters.
    EXPECT_EQ(cast->getPrimitiveTypeIndex(), c.target);
    EXPECT_EQ(text(cast), c.expected);
  }
  // A value without a timezone must not pick one up from the context during the cast.
  EXPECT_EQ(castText(dateTime(u"2000-01-15T00:00:00"), AnyAtomicType::AOT_DATE), "2000-01-15");
}

TEST_F(DateTimeTest, TheStaticFormsParseToUTCSeconds) {
  // The second argument is the offset in seconds assumed for texts that have none; here the Z
  // makes it irrelevant.
  const MAPM midnight = ATDateTimeOrDerivedImpl::parseDateTime(u"2000-01-01T00:00:00Z", MAPM());
  // The written +01:00 wins over the default of two hours. Were the default used, the result would
  // be one hour before midnight.
  EXPECT_EQ(ATDateTimeOrDerivedImpl::parseDateTime(u"2000-01-01T01:00:00+01:00", MAPM(7200)), midnight);
  // No offset is written, so the default of 7200 seconds applies and 02:00 becomes midnight UTC.
  EXPECT_EQ(ATDateTimeOrDerivedImpl::parseDateTime(u"2000-01-01T02:00:00", MAPM(7200)), midnight);
  // 31 days of January at the local calendar.
  const MAPM february = ATDateTimeOrDerivedImpl::addYearMonthDuration(MAPM(0), MAPM(1));
  // The static form works on plain numbers: from second 0, one month is 31 days, or 2678400
  // seconds.
  EXPECT_EQ(february, MAPM(31 * 86400));
  EXPECT_EQ(utf8(ATDateTimeOrDerivedImpl::getPrimitiveName()), "dateTime");
  EXPECT_EQ(ATDateTimeOrDerivedImpl::getTypeIndex(), AnyAtomicType::AOT_DATE_TIME);
}

}  // namespace
