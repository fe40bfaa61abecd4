// The five Gregorian types: their readers, texts as written, reference
// instants, comparison and timezone replacement.
#include <vantor/items/impl/ATGDayOrDerivedImpl.hpp>
#include <vantor/items/impl/ATGMonthDayOrDerivedImpl.hpp>
#include <vantor/items/impl/ATGMonthOrDerivedImpl.hpp>
#include <vantor/items/impl/ATGYearMonthOrDerivedImpl.hpp>
#include <vantor/items/impl/ATGYearOrDerivedImpl.hpp>
#include <vantor/utils/DateUtils.hpp>

#include "items/CalendarTest.hpp"

namespace {

using vt::utf8;

// Builds Gregorian values from text and checks how they read, compare and change timezone. The
// fixture turns a value or its failure into one string, or reduces a value to an instant in
// seconds, so the tests can compare plain texts and numbers. A value written without a timezone
// takes the context's implicit one, which is shared state: it has to be set before the assertions
// that rely on it, and setting it again changes the answer for the same text. Comparison rests on
// the instants that the reference-date test pins down.
const char range[] = "error: Timezone outside of valid range created [err:FODT0003]";

class GregorianTest : public vt::CalendarTest {
protected:
  /// A value of the Gregorian type `kind` read by its class, or the error.
  std::string read(AnyAtomicType::AtomicObjectType kind, const XMLCh* value) {
    // Construction happens inside the lambda, so an exception from the constructor becomes an
    // "error: ..." text that a table row can expect.
    return vt::textOrError([&]() -> Item::Ptr { return make(kind, value); }, &context);
  }
  // The last return has no test of its own: a kind that matches none of the four checks is built
  // as a gDay, so pass only Gregorian kinds.
  AnyAtomicType::Ptr make(AnyAtomicType::AtomicObjectType kind, const XMLCh* value) {
    if (kind == AnyAtomicType::AOT_G_YEAR_MONTH)
      return new ATGYearMonthOrDerivedImpl(xs, u"gYearMonth", value, &context);
    if (kind == AnyAtomicType::AOT_G_YEAR) return new ATGYearOrDerivedImpl(xs, u"gYear", value, &context);
    if (kind == AnyAtomicType::AOT_G_MONTH_DAY) return new ATGMonthDayOrDerivedImpl(xs, u"gMonthDay", value, &context);
    if (kind == AnyAtomicType::AOT_G_MONTH) return new ATGMonthOrDerivedImpl(xs, u"gMonth", value, &context);
    return new ATGDayOrDerivedImpl(xs, u"gDay", value, &context);
  }
  /// The reference instant of a value read by `Impl`.
  template <class Impl>
  MAPM reference(const XMLCh* value) {
    // The pointer owns the value during the call. The type name comes from `Impl` itself, so the
    // template argument alone decides what is read.
    const RefCountPointer<const Impl> made(new Impl(xs, Impl::getPrimitiveName(), value, &context));
    return made->buildReferenceDateTime(&context);
  }
  template <class T>
  RefCountPointer<const T> as(const AnyAtomicType::Ptr& value) {
    // The cast is unchecked: `T` must be the interface that belongs to the kind given to `make`.
    return RefCountPointer<const T>(static_cast<const T*>(value.get()));
  }
  static MAPM midnight(int day, int month, int year) {
    // The day number times 86400 gives seconds, the unit in which timezone offsets are added or
    // subtracted below.
    return DateUtils::convertDMY2Absolute(MAPM(day), MAPM(month), MAPM(year)) * MAPM(86400);
  }
};

TEST_F(GregorianTest, EachReaderKeepsItsFormAsWrittenAndRefusesTheRest) {
  const AnyAtomicType::AtomicObjectType yearMonth = AnyAtomicType::AOT_G_YEAR_MONTH, year = AnyAtomicType::AOT_G_YEAR,
                                        monthDay = AnyAtomicType::AOT_G_MONTH_DAY, month = AnyAtomicType::AOT_G_MONTH,
                                        day = AnyAtomicType::AOT_G_DAY;
  const std::string yearMonthError = "error: Invalid representation of gYearMonth [err:FORG0001]",
                    yearError = "error: Invalid representation of gYear [err:FORG0001]",
                    monthDayError = "error: Invalid representation of gMonthDay [err:FORG0001]",
                    monthError = "error: Invalid representation of gMonth [err:FORG0001]",
                    dayError = "error: Invalid representation of gDay [err:FORG0001]";
  // A bad timezone fails in two ways. "+05:60" breaks the form and gives the type's own FORG0001
  // text, while "+14:01" and "+15:00" are well formed but lie beyond 14 hours and give the
  // FODT0003 text.
  const struct {
    AnyAtomicType::AtomicObjectType kind;
    const char16_t* text;
    std::string expected;
  } cases[] = {
      {yearMonth, u"1999-05-05:00", "1999-05-05:00"},
      {yearMonth, u"-0044-03Z", "-0044-03Z"},
      {yearMonth, u"12345-12+14:00", "12345-12+14:00"},
      {yearMonth, u"1999-13", yearMonthError},
      {yearMonth, u"1999-00", yearMonthError},
      {yearMonth, u"1999-5", yearMonthError},
      {yearMonth, u"0000-05", yearMonthError},
      {yearMonth, u"1999-05+05:60", yearMonthError},
      {yearMonth, u"1999-05-15", yearMonthError},
      {year, u"2000", "2000"},
      {year, u"2000Z", "2000Z"},
      {year, u"-2000", "-2000"},
      {year, u"2000-14:00", "2000-14:00"},
      {year, u"0000", yearError},
      {year, u"", yearError},
      {year, u"200", yearError},
      {year, u"02000", yearError},
      {year, u"2000+14:01", range},
      {monthDay, u"--12-25-14:00", "--12-25-14:00"},
      {monthDay, u"--02-29", "--02-29"},
      {monthDay, u"--02-30", monthDayError},
      {monthDay, u"--04-31", monthDayError},
      {monthDay, u"--13-01", monthDayError},
      {monthDay, u"--12-32", monthDayError},
      {monthDay, u"--12", monthDayError},
      {monthDay, u"-12-25", monthDayError},
      {month, u"--05", "--05"},
      {month, u"--05Z", "--05Z"},
      {month, u"--05-01:00", "--05-01:00"},
      {month, u"--13", monthError},
      {month, u"--00", monthError},
      {month, u"--12--", monthError},
      {month, u"--5", monthError},
      {day, u"---05", "---05"},
      {day, u"---31Z", "---31Z"},
      {day, u"---5", dayError},
      {day, u"---5Z", dayError},
      {day, u"---32", dayError},
      {day, u"---00", dayError},
      {day, u"---005", dayError},
      {day, u"---05+15:00", range},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8(c.text));
    EXPECT_EQ(read(c.kind, c.text), c.expected);
    // The factory gets the same text and expectation, so both ways of making a value must agree,
    // on errors too.
    expectFactoryAgrees(c.kind, c.text, c.expected);
  }
}

TEST_F(GregorianTest, ValuesCompareByReferenceInstantsShiftedByTheirTimezones) {
  const AnyAtomicType::AtomicObjectType month = AnyAtomicType::AOT_G_MONTH, monthDay = AnyAtomicType::AOT_G_MONTH_DAY;
  setImplicitTimezone(u"PT0S");
  EXPECT_TRUE(make(month, u"--02")->equals(make(month, u"--02Z"), &context));
  const auto plusOne = as<ATGMonthOrDerived>(make(month, u"--02+01:00"));
  // Midnight at +01:00 comes one hour before midnight UTC, so the left instant is 3600 seconds
  // smaller.
  EXPECT_EQ(plusOne->compare(as<ATGMonthOrDerived>(make(month, u"--02Z")), &context), -1);
  const auto dec25 = as<ATGMonthDayOrDerived>(make(monthDay, u"--12-25-14:00"));
  // The earlier day is the later instant: the 25th at -14:00 starts at 14:00 UTC on the 25th, the
  // 26th at +14:00 at 10:00 UTC on the 25th.
  EXPECT_EQ(dec25->compare(as<ATGMonthDayOrDerived>(make(monthDay, u"--12-26+14:00")), &context), 1);
  // From here a text without a timezone counts as +01:00, so "--02" no longer stands for "--02Z".
  setImplicitTimezone(u"PT1H");
  EXPECT_TRUE(make(month, u"--02")->equals(make(month, u"--02+01:00"), &context));
  EXPECT_EQ(vt::errorOperation([&] { make(month, u"--02")->equals(make(monthDay, u"--02-01"), &context); }),
            "ATGMonthOrDerivedImpl::equals");
  // A year and a date are refused as operands of different types, although both would begin on 1
  // January 2000.
  EXPECT_EQ(vt::errorCode([&] { make(AnyAtomicType::AOT_G_YEAR, u"2000")->equals(date(u"2000-01-01"), &context); }),
            "XPTY0004");
}

TEST_F(GregorianTest, ReferenceDatesAreFixedPerType) {
  // A year and month stand for the last day of that month, so February gives the 29th in 1972 and
  // the 28th in 1973.
  EXPECT_EQ(reference<ATGYearMonthOrDerivedImpl>(u"1972-02Z"), midnight(29, 2, 1972));
  EXPECT_EQ(reference<ATGYearMonthOrDerivedImpl>(u"1973-02Z"), midnight(28, 2, 1973));
  EXPECT_EQ(reference<ATGYearOrDerivedImpl>(u"-2000Z"), midnight(1, 1, -2000));
  // Types without a year borrow 1972, a leap year, which gives "--02-29" a real date.
  EXPECT_EQ(reference<ATGMonthDayOrDerivedImpl>(u"--12-25Z"), midnight(25, 12, 1972));
  EXPECT_EQ(reference<ATGMonthOrDerivedImpl>(u"--02Z"), midnight(29, 2, 1972));
  // A lone day falls in December, which has 31 days, so "---31" has a date as well.
  EXPECT_EQ(reference<ATGDayOrDerivedImpl>(u"---05Z"), midnight(5, 12, 1972));
  EXPECT_EQ(reference<ATGDayOrDerivedImpl>(u"---05+05:00"), midnight(5, 12, 1972) - MAPM(18000));
  setImplicitTimezone(u"-PT2H");
  // An implicit offset of minus two hours moves the instant 7200 seconds later, since the offset
  // is subtracted.
  EXPECT_EQ(reference<ATGDayOrDerivedImpl>(u"---05"), midnight(5, 12, 1972) + MAPM(7200));
  EXPECT_EQ(ATGMonthDayOrDerivedImpl::parseGMonthDay(u"--03-01", MAPM(3600)), midnight(1, 3, 1972) - MAPM(3600));
  EXPECT_EQ(ATGYearMonthOrDerivedImpl::parseGYearMonth(u"2000-02", MAPM()), midnight(29, 2, 2000));
  // The second argument is an offset in seconds for texts that have none. Here the text's own
  // +01:00 wins, so 3600 is subtracted and not 7200.
  EXPECT_EQ(ATGYearOrDerivedImpl::parseGYear(u"2000+01:00", MAPM(7200)), midnight(1, 1, 2000) - MAPM(3600));
  EXPECT_EQ(ATGMonthOrDerivedImpl::parseGMonth(u"--04", MAPM()), midnight(30, 4, 1972));
  EXPECT_EQ(ATGDayOrDerivedImpl::parseGDay(u"---31", MAPM()), midnight(31, 12, 1972));
}

TEST_F(GregorianTest, SetTimezoneRecreatesTheSameFieldsThroughTheFactory) {
  const auto monthDay = as<ATGMonthDayOrDerived>(make(AnyAtomicType::AOT_G_MONTH_DAY, u"--05-01Z"));
  // A null timezone removes the one the value has. The month and day are kept as written, not
  // shifted to another zone.
  const ATGMonthDayOrDerived::Ptr stripped = monthDay->setTimezone(Timezone::Ptr(), &context);
  EXPECT_EQ(text(stripped), "--05-01");
  EXPECT_FALSE(stripped->hasTimezone());
  const auto yearMonth = as<ATGYearMonthOrDerived>(make(AnyAtomicType::AOT_G_YEAR_MONTH, u"1999-05Z"));
  EXPECT_EQ(text(yearMonth->setTimezone(new Timezone(MAPM(18000)), &context)), "1999-05+05:00");
  const auto day = as<ATGDayOrDerived>(make(AnyAtomicType::AOT_G_DAY, u"---09"));
  // The offset is in seconds: -36000 / 3600 gives -10:00. The value had no timezone before, so one
  // is added.
  const ATGDayOrDerived::Ptr west = day->setTimezone(new Timezone(MAPM(-36000)), &context);
  EXPECT_EQ(text(west), "---09-10:00");
  EXPECT_EQ(utf8(west->getTypeName()), "gDay");
  EXPECT_EQ(utf8(west->getPrimitiveTypeName()), "gDay");
  EXPECT_TRUE(west->isDateOrTimeTypeValue());
}

}  // namespace
