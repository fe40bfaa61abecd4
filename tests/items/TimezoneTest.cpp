// Timezones: the range and minute checks, their order, the texts and the
// conversions to and from dayTimeDurations.
#include <vantor/items/Timezone.hpp>

#include "items/CalendarTest.hpp"

#include <xercesc/util/PlatformUtils.hpp>

namespace {

using vt::utf8;

// Builds timezones from second counts, durations and sign-hour-minute triples, then compares their
// printed text, their value or the error they raise. The two reasons below are matched whole, code
// suffix included. Values that break both rules show which check comes first.
const char rangeError[] = "Timezone outside of valid range created [err:FODT0003]";
const char minutesError[] = "Timezone must have an integral number of minutes [err:FODT0003]";

class TimezoneTest : public vt::CalendarTest {};

TEST_F(TimezoneTest, OffsetsWithinFourteenHoursInWholeMinutesPrintAsZOrSignedHoursAndMinutes) {
  // 14 hours are 50400 seconds, so both ends are accepted. 50401 breaks both rules and must give
  // the range error, while -50460 is exactly 841 minutes and fails on range alone.
  const struct {
    const char* offset;
    const char* expected;  // the text, or the error's reason
  } cases[] = {
      {"50400", "+14:00"}, {"-50400", "-14:00"},  {"19800", "+05:30"},    {"-1800", "-00:30"},  {"0", "Z"},
      {"-60", "-00:01"},   {"50401", rangeError}, {"-50460", rangeError}, {"30", minutesError}, {"0.5", minutesError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    std::string result;
    const std::string reason = vt::errorReason([&] {
      const Timezone::Ptr zone(new Timezone(MAPM(c.offset)));
      result = utf8(zone->asString(&context));
    });
    // A raised error leaves result empty, so its reason is compared instead.
    EXPECT_EQ(reason.empty() ? result : reason, c.expected);
  }
  EXPECT_EQ(vt::errorOperation([] { Timezone(MAPM(50401)); }), "Timezone::Timezone");
}

TEST_F(TimezoneTest, ADurationGivesItsSecondsAndAMonthsPartIsOutOfRange) {
  const Timezone::Ptr zone(new Timezone(dayTime(u"-PT5H30M"), &context));
  EXPECT_EQ(utf8(zone->asString(&context)), "-05:30");
  EXPECT_EQ(text(zone->asDayTimeDuration(&context)), "-PT5H30M");
  // 50400.5 seconds break both rules, and the range error wins here too.
  EXPECT_EQ(vt::errorReason([&] { Timezone(dayTime(u"PT14H0.5S"), &context); }), rangeError);
  EXPECT_EQ(vt::errorReason([&] { Timezone(dayTime(u"PT5H30S"), &context); }), minutesError);
  EXPECT_EQ(vt::errorReason([&] { Timezone(yearMonth(u"P1M"), &context); }), rangeError);
  // The hour alone would be in range; the year, a months part, gets the duration refused.
  EXPECT_EQ(vt::errorReason([&] { Timezone(duration(u"P1YT1H"), &context); }), rangeError);
}

TEST_F(TimezoneTest, PlusZeroEqualsZ) {
  const Timezone::Ptr plusZero(new Timezone(Timezone::convert(true, 0, 0)));
  const Timezone::Ptr minusZero(new Timezone(Timezone::convert(false, 0, 0)));
  const Timezone::Ptr east(new Timezone(Timezone::convert(true, 5, 30)));
  EXPECT_TRUE(plusZero->equals(minusZero));
  EXPECT_EQ(utf8(minusZero->asString(&context)), "Z");
  EXPECT_FALSE(plusZero->equals(east));
  // 5 * 3600 + 30 * 60 = 19800, and false makes it negative.
  EXPECT_EQ(Timezone::convert(false, 5, 30), MAPM(-19800));
}

}  // namespace
