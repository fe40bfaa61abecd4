// Conversions of arbitrary-precision numbers to C numbers.
#include <vantor/utils/MAPM.hpp>
#include <vantor/utils/NumUtils.hpp>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// Converts decimal strings through MAPM to int and double and compares them with fixed results.
// Ints round to nearest with halves away from zero, so 2.5 gives 3 and -2.5 gives -3; values past
// either end clamp to INT_MAX or INT_MIN.
TEST(NumUtils, MAPMtoIntRoundsHalfAwayAndSaturates) {
  const struct {
    const char* value;
    int expected;
  } cases[] = {
      {"2.5", 3},           {"-2.5", -3},          {"2.4999", 2},        {"-2.4999", -2},
      {"0", 0},             {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"2147483647.4", INT_MAX},
      {"1e20", INT_MAX},    {"-1e20", INT_MIN},    {"1e400", INT_MAX},   {"-1e400", INT_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(NumUtils::MAPMtoInt(MAPM(c.value)), c.expected);
  }
  EXPECT_EQ(NumUtils::MAPMtoDouble(MAPM("0.1")), 0.1);
  // Unlike int, double does not clamp to its largest finite value.
  EXPECT_EQ(NumUtils::MAPMtoDouble(MAPM("-1e400")), -HUGE_VAL);
}

}  // namespace
