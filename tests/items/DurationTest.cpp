// Durations: the reader, exact components, normalisation and its limits,
// canonical texts per kind, accessors, comparison, arithmetic and casts.
#include <vantor/items/ATDoubleOrDerived.hpp>
#include <vantor/items/impl/ATDurationOrDerivedImpl.hpp>

#include "items/CalendarTest.hpp"

#include <string>

namespace {

using vt::utf8;

// A duration is tested as a number of months and a number of seconds, with a type that decides
// which of the two it may have and which operations it supports. The tests read texts, directly
// and through the datatype factory, and then check the normalised text, the signed components and
// the results of operations. The undivided duration type can be read, compared and cast, but
// arithmetic on it is refused, so the arithmetic tests use the dayTime and yearMonth kinds.
const char invalid[] = "error: Invalid representation of duration [err:FORG0001]";
// Durations have their own overflow code, FODT0002; overflow in dateTime arithmetic is FODT0001.
const char overflow[] = "error: Overflow in duration operation [err:FODT0002]";

// The dayTime overload for std::u16string serves texts assembled from long runs of digits.
// Declaring it hides the fixture's functions of that name, so the using-declaration brings them
// back.
class DurationTest : public vt::CalendarTest {
protected:
  /// The class's own reader, as a value of the XML Schema type `kind`.
  std::string read(const XMLCh* kind, const XMLCh* value) {
    // The kind passes as the type name, which is how the same constructor yields any of the three
    // duration types.
    return vt::textOrError([&] { return Item::Ptr(new ATDurationOrDerivedImpl(xs, kind, value, &context)); }, &context);
  }
  // The qualified name selects the fixture's version, which takes a character pointer.
  ATDurationOrDerived::Ptr dayTime(const std::u16string& value) { return CalendarTest::dayTime(value.c_str()); }
  using CalendarTest::dayTime;
  /// A decimal as a number, for the duration operations overloaded on numbers and durations.
  Numeric::Ptr decimal(const char* value) { return ValueTest::decimal(value); }
};

// Components must come in order, at most once each, and T must be followed by at least one. Values
// are normalised within months and within seconds, so PT36H becomes P1DT12H and P15M becomes
// P1Y3M. Zero has no sign and prints as PT0S, or as P0M for yearMonthDuration. Years are limited
// after conversion to months: 51 nines are too many for years, although the same digits can be
// read as seconds.
TEST_F(DurationTest, TheReaderAcceptsTheDurationFormOnly) {
  const XMLCh* const duration = u"duration";
  // These two locals hide the fixture functions of the same names within this test.
  const XMLCh* const dayTime = ATDurationOrDerived::fgDT_DAYTIMEDURATION;
  const XMLCh* const yearMonth = ATDurationOrDerived::fgDT_YEARMONTHDURATION;
  const struct {
    const XMLCh* kind;
    // Owning strings, since some rows are put together at run time from repeated digits.
    std::u16string text;
    std::string expected;
  } cases[] = {
      {duration, u"P1Y2M", "P1Y2M"},
      {duration, u"P1Y2M3DT4H5M6.7S", "P1Y2M3DT4H5M6.7S"},
      {duration, u"PT36H", "P1DT12H"},
      {duration, u"PT0.50S", "PT0.5S"},
      {duration, u"P0Y", "PT0S"},
      {duration, u"-P1Y1D", "-P1Y1D"},
      {dayTime, u"-PT0S", "PT0S"},
      {dayTime, u"PT90M", "PT1H30M"},
      {dayTime, u"P1DT0H0M0S", "P1D"},
      {yearMonth, u"-P0M", "P0M"},
      {yearMonth, u"-P1Y3M", "-P1Y3M"},
      {yearMonth, u"P15M", "P1Y3M"},
      // Digits are read exactly, however many.
      {yearMonth, u"P12345678901234567890Y", "P12345678901234567890Y"},
      {dayTime, u"PT123456789012345678S", "P1428898020976DT5H21M18S"},
      {dayTime, u"P99999999999999999999D", "P99999999999999999999D"},
      // Beyond the decimal precision: too large is an error for months as for
      // seconds, too small is zero.
      {dayTime, u"PT" + std::u16string(52, u'9') + u"S", overflow},
      {yearMonth, u"P" + std::u16string(52, u'9') + u"M", overflow},
      {duration, u"-P" + std::u16string(51, u'9') + u"Y", overflow},
      {dayTime, u"PT0." + std::u16string(60, u'0') + u"1S", "PT0S"},
      {duration, u"P", invalid},
      {duration, u"PT", invalid},
      {duration, u"P1YT", invalid},
      {duration, u"P1Y2Y", invalid},
      {duration, u"P1M2M", invalid},
      {duration, u"P1M1Y", invalid},
      {duration, u"PT1H2H", invalid},
      {duration, u"PT1S1M", invalid},
      {duration, u"P1DT", invalid},
      {duration, u"PT1D", invalid},
      {duration, u"P1H", invalid},
      {duration, u"P.5S", invalid},
      {duration, u"PT1.S", invalid},
      {duration, u"PT1.5M", invalid},
      {duration, u"P1.5Y", invalid},
      {duration, u"-P", invalid},
      {duration, u"+P1Y", invalid},
      {duration, u"P-1Y", invalid},
      {duration, u"P1", invalid},
      {duration, u"PT1H1", invalid},
      {duration, u"P1YT1HT1M", invalid},
      {duration, u"", invalid},
      {duration, u"P1Y ", invalid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8(c.text.c_str()));
    EXPECT_EQ(read(c.kind, c.text.c_str()), c.expected);
    // Here the factory is selected by type name, because the rows cover three kinds.
    expectFactoryAgrees(c.kind, c.text.c_str(), c.expected);
  }
}

TEST_F(DurationTest, WholeSecondsStayExactAndTheFractionKeepsFifteenDigits) {
  EXPECT_EQ(text(dayTime(u"PT123456789012345678S")->asSeconds(&context)), "123456789012345678");
  // The fraction is rounded to 15 digits: ...345678 becomes ...346.
  EXPECT_EQ(text(dayTime(u"PT1.123456789012345678S")->asSeconds(&context)), "1.123456789012346");
  // The 18 whole digits do not count towards the fifteen, so the half second survives beside them.
  EXPECT_EQ(text(dayTime(u"PT123456789012345678.5S")->asSeconds(&context)), "123456789012345678.5");
}

TEST_F(DurationTest, AccessorsCarryTheSign) {
  // This is -15 months in total. Years and months are the quotient and remainder by 12, and both
  // carry the sign.
  const ATDurationOrDerived::Ptr months = yearMonth(u"-P1Y3M");
  EXPECT_EQ(text(months->getYears(&context)), "-1");
  EXPECT_EQ(text(months->getMonths(&context)), "-3");
  EXPECT_EQ(text(months->asMonths(&context)), "-15");
  EXPECT_EQ(text(months->asSeconds(&context)), "0");
  EXPECT_TRUE(months->isNegative());
  // The 90.25 seconds carry into the minutes, giving 5 minutes and 30.25 seconds. The total is
  // 172800 + 10800 + 300 + 30.25 = 183930.25 seconds, negated.
  const ATDurationOrDerived::Ptr seconds = dayTime(u"-P2DT3H4M90.25S");
  EXPECT_EQ(text(seconds->getDays(&context)), "-2");
  EXPECT_EQ(text(seconds->getHours(&context)), "-3");
  EXPECT_EQ(text(seconds->getMinutes(&context)), "-5");
  EXPECT_EQ(text(seconds->getSeconds(&context)), "-30.25");
  EXPECT_EQ(text(seconds->asSeconds(&context)), "-183930.25");
  EXPECT_EQ(text(dayTime(u"PT90.25S")->getSeconds(&context)), "30.25");
  // The factory takes the count in the smallest unit, seconds here and months on the next line.
  EXPECT_EQ(text(factory()->createDayTimeDuration(MAPM(90), &context)), "PT1M30S");
  EXPECT_EQ(text(factory()->createYearMonthDuration(MAPM(14), &context)), "P1Y2M");
}

TEST_F(DurationTest, TheKindFollowsTheTypeAndItsDerivations) {
  // Registers shortStay with the dayTimeDuration validator. This must come before the values
  // below, since the kind is found from the type's name.
  context.schemaCache().addType(
      u"urn:t", u"shortStay",
      context.getDocumentCache()->getDatatypeValidator(xs, ATDurationOrDerived::fgDT_DAYTIMEDURATION));
  const ATDurationOrDerived::Ptr derived(new ATDurationOrDerivedImpl(u"urn:t", u"shortStay", u"P1DT1H", &context));
  EXPECT_TRUE(derived->isDayTimeDuration());
  EXPECT_EQ(derived->getPrimitiveTypeIndex(), AnyAtomicType::AOT_DAY_TIME_DURATION);
  EXPECT_EQ(utf8(derived->getPrimitiveTypeName()), "dayTimeDuration");
  // The derived type keeps its own name while the primitive name above reports the kind it belongs
  // to.
  EXPECT_EQ(utf8(derived->getTypeName()), "shortStay");
  // Through the item factory: the lookup finds the dayTimeDuration factory,
  // whose validator refuses months.
  const AnyAtomicType::Ptr made = factory()->createDerivedFromAtomicType(u"urn:t", u"shortStay", u"PT90M", &context);
  EXPECT_EQ(made->getPrimitiveTypeIndex(), AnyAtomicType::AOT_DAY_TIME_DURATION);
  EXPECT_EQ(text(made), "PT1H30M");
  EXPECT_EQ(vt::errorCode([&] { factory()->createDerivedFromAtomicType(u"urn:t", u"shortStay", u"P1M", &context); }),
            "FORG0001");
  // The name "other" was not registered, so the value falls back to plain duration. A text with
  // nothing but months does not make it a yearMonthDuration.
  const ATDurationOrDerived::Ptr other(new ATDurationOrDerivedImpl(u"urn:t", u"other", u"P1M", &context));
  EXPECT_EQ(other->getPrimitiveTypeIndex(), AnyAtomicType::AOT_DURATION);
  EXPECT_FALSE(other->isYearMonthDuration());
  // The static forms have no value to look at and answer duration, whatever kinds the instances
  // have.
  EXPECT_EQ(ATDurationOrDerivedImpl::getTypeIndex(), AnyAtomicType::AOT_DURATION);
  EXPECT_EQ(utf8(ATDurationOrDerivedImpl::getPrimitiveName()), "duration");
}

TEST_F(DurationTest, ComparisonOrdersBySignThenMonthsThenSeconds) {
  EXPECT_EQ(dayTime(u"PT1H")->compare(dayTime(u"PT60M"), &context), 0);
  EXPECT_EQ(dayTime(u"-PT1H")->compare(dayTime(u"PT0S"), &context), -1);
  EXPECT_EQ(dayTime(u"-PT1H")->compare(dayTime(u"-PT2H"), &context), 1);
  // 12 months against 11: the months decide, and the 40 days are not converted to help the smaller
  // side.
  EXPECT_EQ(duration(u"P1Y")->compare(duration(u"P11M40D"), &context), 1);
  // Equality is by value across kinds, as both sides are 12 months and no seconds.
  EXPECT_TRUE(duration(u"P1Y")->equals(yearMonth(u"P12M"), &context));
  EXPECT_TRUE(dayTime(u"-PT0S")->equals(dayTime(u"PT0S"), &context));
  EXPECT_EQ(vt::errorOperation([&] { dayTime(u"PT0S")->equals(date(u"2000-01-01"), &context); }),
            "ATDurationOrDerivedImpl::equals");
}

TEST_F(DurationTest, AddingAndSubtractingNeedTwoDurationsOfOneKind) {
  EXPECT_EQ(text(dayTime(u"P1DT12H")->add(dayTime(u"-PT13H"), &context)), "PT23H");
  EXPECT_EQ(text(yearMonth(u"P1Y")->subtract(yearMonth(u"P1Y1M"), &context)), "-P1M");
  // Seconds cannot be added to months, because a month has no fixed length.
  EXPECT_EQ(vt::errorReason([&] { dayTime(u"PT1H")->add(yearMonth(u"P1M"), &context); }),
            "add operation not supported for given types");
  // Refused even though both operands have the same type and hold nothing but time: what counts is
  // the declared kind, not the content.
  EXPECT_EQ(vt::errorReason([&] { duration(u"PT1H")->subtract(duration(u"PT1H"), &context); }),
            "subtract operation not supported for given types");
  // 51 nines can still be read, so the overflow below comes from the sum, which needs 52 digits.
  const ATDurationOrDerived::Ptr large = dayTime(u"PT" + std::u16string(51, u'9') + u"S");
  EXPECT_EQ(vt::errorCode([&] { large->add(large, &context); }), "FODT0002");
}

TEST_F(DurationTest, MultiplicationAndDivisionByNumbers) {
  const ATDurationOrDerived::Ptr hour = dayTime(u"PT1H"), month = yearMonth(u"P1M");
  EXPECT_EQ(text(hour->multiply(decimal("2.5"), &context)), "PT2H30M");
  // Months stay whole, and halves round upwards: 1.5 gives 2, 1.4 gives 1 and -1.5 gives -1, not
  // -2.
  EXPECT_EQ(text(month->multiply(decimal("1.5"), &context)), "P2M");
  EXPECT_EQ(text(month->multiply(decimal("1.4"), &context)), "P1M");
  EXPECT_EQ(text(month->multiply(decimal("-1.5"), &context)), "-P1M");
  EXPECT_EQ(text(hour->divide(decimal("2"), &context)), "PT30M");
  EXPECT_EQ(text(hour->divide(dbl("INF"), &context)), "PT0S");
  // 12 months divided by 5 is 2.4, rounded to 2.
  EXPECT_EQ(text(yearMonth(u"P1Y")->divide(decimal("5"), &context)), "P2M");
  EXPECT_EQ(vt::errorReason([&] { hour->multiply(dbl("INF"), &context); }),
            "Overflow in duration operation [err:FODT0002]");
  // Division by the number zero is reported as a duration overflow, unlike division by a zero
  // duration, which gives FOAR0001 in the next test.
  EXPECT_EQ(vt::errorReason([&] { month->divide(decimal("0"), &context); }),
            "Overflow in duration operation [err:FODT0002]");
  // The factor is finite, but the product is beyond the limit for months; the tiny divisor below
  // reaches it the other way.
  EXPECT_EQ(vt::errorReason([&] { yearMonth(u"P1Y")->multiply(dbl("1e300"), &context); }),
            "Overflow in duration operation [err:FODT0002]");
  EXPECT_EQ(vt::errorReason([&] { month->divide(dbl("1e-300"), &context); }),
            "Overflow in duration operation [err:FODT0002]");
  EXPECT_EQ(vt::errorReason([&] { hour->multiply(dbl("NaN"), &context); }),
            "Cannot multiply a duration by NaN [err:FOCA0005]");
  EXPECT_EQ(vt::errorReason([&] { hour->divide(dbl("NaN"), &context); }),
            "Cannot divide a duration by NaN [err:FOCA0005]");
  EXPECT_EQ(vt::errorReason([&] { duration(u"PT1H")->multiply(decimal("2"), &context); }),
            "multiply operator for given types not supported");
  EXPECT_EQ(vt::errorReason([&] { duration(u"PT1H")->divide(decimal("2"), &context); }),
            "divide operator for given types not supported");
}

TEST_F(DurationTest, DivisionByADurationGivesADecimal) {
  EXPECT_EQ(text(dayTime(u"PT1H")->divide(dayTime(u"PT40M"), &context)), "1.5");
  EXPECT_EQ(text(yearMonth(u"P1Y")->divide(yearMonth(u"-P1M"), &context)), "-12");
  // A third has no finite decimal form, so this text fixes how many digits the division keeps.
  EXPECT_EQ(text(dayTime(u"PT1S")->divide(dayTime(u"PT3S"), &context)), "0.3333333333333333333333333333333");
  EXPECT_EQ(vt::errorCode([&] { dayTime(u"PT1H")->divide(dayTime(u"PT0S"), &context); }), "FOAR0001");
  EXPECT_EQ(vt::errorReason([&] { duration(u"PT1H")->divide(duration(u"PT1H"), &context); }),
            "divide operator for given types not supported");
}

// A part the target lacks is dropped without an error. If nothing is left the result is an
// unsigned zero, so -P1D becomes P0M; otherwise the sign stays with both parts, as -P1Y2MT3H
// shows.
TEST_F(DurationTest, CastsBetweenKindsKeepThePartTheTargetHas) {
  const struct {
    ATDurationOrDerived::Ptr value;
    const char* asYearMonth;
    const char* asDayTime;
  } cases[] = {
      {duration(u"P1Y1D"), "P1Y", "P1D"},          {duration(u"-P1D"), "P0M", "-P1D"},
      {duration(u"-P1Y2MT3H"), "-P1Y2M", "-PT3H"}, {dayTime(u"P1DT2H"), "P0M", "P1DT2H"},
      {yearMonth(u"-P13M"), "-P1Y1M", "PT0S"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text(c.value));
    const AnyAtomicType::Ptr months =
        c.value->castAsInternal(AnyAtomicType::AOT_YEAR_MONTH_DURATION, nullptr, nullptr, &context);
    EXPECT_EQ(text(months), c.asYearMonth);
    // The cast must change the type as well as the text, also when the source is already a
    // yearMonthDuration.
    EXPECT_EQ(months->getPrimitiveTypeIndex(), AnyAtomicType::AOT_YEAR_MONTH_DURATION);
    EXPECT_EQ(castText(c.value, AnyAtomicType::AOT_DAY_TIME_DURATION), c.asDayTime);
  }
}

}  // namespace
