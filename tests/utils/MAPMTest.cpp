// The arbitrary-precision number class: construction, exact arithmetic, division digits, rounding and texts.
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/utils/MAPM.hpp>

#include "MAPMPrinter.hpp"
#include "support/TestSupport.hpp"

#include <gmp.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Every digit, for comparing results as texts.
std::string exact(const MAPM& m) {
  // A count of -1 asks for as many decimals as the value has. Comparing texts also shows how the
  // number is written out, for instance "1000" for 1e3.
  return m.toFixPtString(-1);
}

std::string repeat(char c, std::size_t n) {
  return std::string(n, c);
}

struct TextCase {
  const char* text;
  const char* value;  // exact text, or nullptr when the text is refused
};

TEST(MAPM, ReadsTheNumberFormsOfItsCallers) {
  // A digit is needed on at least one side of the point, and after an exponent sign. Surrounding
  // blanks, INF, NaN and hexadecimal are refused, so a caller that permits them has to deal with
  // them before making a number.
  const TextCase cases[] = {
      {"0", "0"},           {"-0", "0"},
      {"+.5", "0.5"},       {"5.", "5"},
      {"-0012.50", "-12.5"}, {"1e3", "1000"},
      {"1.5E-3", "0.0015"}, {"3.4028235e+38", "340282350000000000000000000000000000000"},
      {"0.000", "0"},       {"123456789012345678901234567890123456789012", "123456789012345678901234567890123456789012"},
      {"1.00000000000000E-01", "0.1"},
      {"", nullptr},        {".", nullptr},
      {"1e", nullptr},      {"e5", nullptr},
      {"+-1", nullptr},     {"1.2.3", nullptr},
      {" 1", nullptr},      {"1 ", nullptr},
      {"INF", nullptr},     {"NaN", nullptr},
      {"1e+", nullptr},     {"0x10", nullptr},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    // A null expected value marks a text that must be refused, and the loop then moves on since
    // there is no number to compare.
    if (c.value == nullptr) {
      EXPECT_EQ(vt::errorCode([&] { MAPM m(c.text); }), "FORG0001");
      continue;
    }
    EXPECT_EQ(exact(MAPM(c.text)), c.value);
  }
  // A null pointer is refused with the same error code as bad text. The cast selects the
  // constructor that takes a character pointer.
  EXPECT_EQ(vt::errorCode([] { MAPM m(static_cast<const char*>(nullptr)); }), "FORG0001");
  EXPECT_EQ(MAPM("-0").sign(), 0);
  // Absurd exponents are clamped instead of overflowing.
  EXPECT_EQ(MAPM("1e99999999999999999999999").exponent(), 1000000000000000LL);
}

TEST(MAPM, DoublesPassThroughFifteenDigits) {
  // The double nearest to 0.1 is slightly larger than 0.1. Reading it through 15 significant
  // digits gives exactly 0.1, at the price of cutting longer values: 123456789012345678 becomes
  // 1.23456789012346e17.
  EXPECT_EQ(MAPM(0.1), MAPM("0.1"));
  EXPECT_EQ(exact(MAPM(1.0 / 3.0)), "0.333333333333333");
  EXPECT_EQ(exact(MAPM(-2.5)), "-2.5");
  EXPECT_EQ(MAPM(123456789012345678.0), MAPM("1.23456789012346e17"));
  EXPECT_EQ(MAPM(1e300), MAPM("1e300"));
  EXPECT_EQ(MAPM(-0.0).sign(), 0);
  // NaN and infinity have no counterpart in this class, so they raise an error of their own,
  // different from the one for bad text.
  EXPECT_EQ(vt::errorCode([] { MAPM m(std::nan("")); }), "FOCA0002");
  EXPECT_EQ(vt::errorCode([] { MAPM m(HUGE_VAL); }), "FOCA0002");

  EXPECT_EQ(MAPM("0.1").toDouble(), 0.1);
  EXPECT_EQ(MAPM(1).divide(MAPM(3), 30).toDouble(), 1.0 / 3.0);
  // This is 2^53 + 1, halfway between two doubles; the tie goes to the even neighbour 2^53.
  EXPECT_EQ(MAPM("9007199254740993").toDouble(), 9007199254740992.0);
  EXPECT_EQ(MAPM("1.7976931348623157e308").toDouble(), 1.7976931348623157e308);
  // Values outside the range of a double turn into infinity or zero and do not raise. 1e-320 below
  // is still representable as a subnormal.
  EXPECT_EQ(MAPM("1e400").toDouble(), HUGE_VAL);
  EXPECT_EQ(MAPM("-1e400").toDouble(), -HUGE_VAL);
  EXPECT_EQ(MAPM("1e-400").toDouble(), 0.0);
  EXPECT_EQ(MAPM("1e-320").toDouble(), 1e-320);
  // 26 significant digits decide: the 27th does not reach the double.
  EXPECT_EQ(MAPM("0.1000000000000000055511151231257827").toDouble(), 0.1);
}

TEST(MAPM, ArithmeticIsExactAcrossTheInlineLimit) {
  // 2^128 is the first integer that needs more than 128 bits. Stepping over that edge in both
  // directions tests the carry into the larger form and the way back.
  const MAPM two128("340282366920938463463374607431768211456");
  const MAPM max128 = two128 - 1;
  EXPECT_EQ(exact(max128 + 1), "340282366920938463463374607431768211456");
  EXPECT_EQ(exact(two128 - max128), "1");
  // Uses (2^128 - 1)^2 = 2^256 - 2 * 2^128 + 1, so the difference must vanish if no digit is lost
  // in the 256-bit products.
  EXPECT_EQ(exact(max128 * max128 - (two128 * two128 - two128 * 2 + 1)), "0");
  EXPECT_EQ(MAPM("0.1") + MAPM("0.2"), MAPM("0.3"));
  // The operands lie 40 powers of ten apart, and the sum still keeps each digit; addition does not
  // round to any working precision.
  EXPECT_EQ(exact(MAPM("1e20") + MAPM("1e-20")), "100000000000000000000.00000000000000000001");
  EXPECT_EQ(exact(MAPM("1e20") - MAPM("1e-20")), "99999999999999999999.99999999999999999999");
  EXPECT_EQ(exact(MAPM("-1.5") * MAPM("-2")), "3");
  EXPECT_EQ(exact(MAPM(25) * MAPM(4)), "100");
  // Equality goes by value: 25 * 4 and 1e2 are the same number even though they were made
  // differently.
  EXPECT_EQ(MAPM(25) * MAPM(4), MAPM("1e2"));
  EXPECT_EQ(exact(MAPM("12345678901234567890") * MAPM("98765432109876543210")),
            "1219326311370217952237463801111263526900");
  EXPECT_EQ(exact(-MAPM("2.5")), "-2.5");
  EXPECT_EQ(exact(MAPM("-2.5").abs()), "2.5");
  EXPECT_EQ(MAPM(5) - MAPM(5), MAPM());
  EXPECT_EQ((MAPM(5) - MAPM(5)).sign(), 0);
  MAPM sum(1);
  sum += MAPM("0.5");
  sum *= 4;
  sum -= 1;
  EXPECT_EQ(exact(sum), "5");
}

TEST(MAPM, ComparesAllMagnitudes) {
  const char* ascending[] = {"-1e100", "-5", "-0.5", "0", "1e-30", "1", "1.0000000000000000000000000000000000000001",
                             "2",      "340282366920938463463374607431768211457", "1e40"};
  for (const char* a : ascending) {
    for (const char* b : ascending) {
      SCOPED_TRACE(std::string(a) + " vs " + b);
      // The expected sign comes from the positions in the table, so the entries must stay in
      // ascending order. Comparing the pointers is enough, as both come from the same array.
      const int expected = (a == b) ? 0 : (std::find(std::begin(ascending), std::end(ascending), a) <
                                                   std::find(std::begin(ascending), std::end(ascending), b)
                                               ? -1
                                               : 1);
      EXPECT_EQ(MAPM(a).compare(MAPM(b)), expected);
    }
  }
  EXPECT_EQ(MAPM("1.50"), MAPM("1.5"));
  EXPECT_TRUE(MAPM("-2") < MAPM("-1.99"));
  EXPECT_TRUE(MAPM(7) >= MAPM("7.0"));
}

// The expected quotient is a std::string because most rows build it with repeat().
struct DivideCase {
  const char* a;
  const char* b;
  int places;
  std::string quotient;
};

// Below 250 places the surplus digits are cut, so 2/3 ends in 6; at 300 places it ends in 7. The
// number of digits kept also depends on the operands: at 30 places 1/3 has 31 significant digits,
// 10/3 has 32 and 100/3 has 33. The texts pin these lengths, since results computed further on
// depend on them.
TEST(MAPM, DivisionTruncatesBelow250PlacesAndRoundsFromThere) {
  const DivideCase cases[] = {
      {"1", "3", 30, "0." + repeat('3', 31)},
      {"2", "3", 30, "0." + repeat('6', 31)},
      {"-2", "3", 30, "-0." + repeat('6', 31)},
      {"10", "3", 30, "3." + repeat('3', 31)},
      {"100", "3", 30, "33." + repeat('3', 31)},
      {"9", "7", 30, "1.285714285714285714285714285714"},
      {"1", "7", 30, "0.1428571428571428571428571428571"},
      {"1", "8", 30, "0.125"},
      {"2.5", "0.5", 30, "5"},
      {"5", "5", 30, "1"},
      {"1", "3", 0, "0.3"},
      {"2", "3", 249, "0." + repeat('6', 250)},
      {"2", "3", 300, "0." + repeat('6', 300) + "7"},
      {"1", "3", 300, "0." + repeat('3', 301)},
      {"20", "3", 300, "6." + repeat('6', 300) + "7"},
  };
  for (const DivideCase& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b + " at " + std::to_string(c.places));
    EXPECT_EQ(exact(MAPM(c.a).divide(MAPM(c.b), c.places)), c.quotient);
  }
  EXPECT_EQ(MAPM(10).divide(MAPM(3), 30).significant_digits(), 32);
  EXPECT_EQ(MAPM(9).divide(MAPM(7), 30).significant_digits(), 31);
  // The operator works at max(30, digits of the operands).
  EXPECT_EQ(exact(MAPM(2) / MAPM(3)), "0." + repeat('6', 31));
  // The divisor has 41 digits, which is more than 30, so the quotient is worked out at 41 places
  // and has 42 significant digits.
  EXPECT_EQ((MAPM(1) / MAPM(("3." + repeat('3', 40)).c_str())).significant_digits(), 42);
  // 40-digit operands go through the heap integers.
  EXPECT_EQ(exact(MAPM("1234567890123456789012345678901234567890") / MAPM("1234567890123456789012345678901234567891")),
            "0.99999999999999999999999999999999999999918");
}

TEST(MAPM, DivisionByZeroRaises) {
  EXPECT_EQ(vt::errorCode([] { MAPM(1).divide(MAPM(0), 30); }), "FOAR0001");
  // A zero dividend makes no difference: 0 / 0 raises like 1 / 0.
  EXPECT_EQ(vt::errorCode([] { MAPM(0) / MAPM(0); }), "FOAR0001");
  EXPECT_EQ(vt::errorCode([] { MAPM(1).integer_divide(MAPM()); }), "FOAR0001");
  EXPECT_EQ(vt::errorCode([] { MAPM(1).rem(MAPM()); }), "FOAR0001");
  try {
    MAPM(1).divide(MAPM(), 30);
    ADD_FAILURE() << "no error";
  } catch (const IllegalArgumentException& e) {
    // The operation name tells a reader of the error which call failed, so it is checked besides
    // the code.
    EXPECT_EQ(vt::utf8(e.getOperation()), "MAPM::divide");
  }
}

struct IntDivCase {
  const char* a;
  const char* b;
  const char* quotient;
  const char* remainder;
};

// The quotient is cut toward zero and the remainder keeps the sign of the dividend, so a = q * b +
// r holds: -7 = -3 * 2 - 1. Fractions work too: 5.5 by 0.2 gives 27, which covers 5.4 and leaves
// 0.1. This differs from DateUtils::modulo, which floors.
TEST(MAPM, IntegerDivisionTruncatesTowardZero) {
  const IntDivCase cases[] = {
      {"7", "2", "3", "1"},
      {"-7", "2", "-3", "-1"},
      {"7", "-2", "-3", "1"},
      {"-7", "-2", "3", "-1"},
      {"7.5", "2", "3", "1.5"},
      {"5.5", "0.2", "27", "0.1"},
      {"1", "3", "0", "1"},
      {"-0.5", "3", "0", "-0.5"},
      {"6", "3", "2", "0"},
      {"1e30", "7", "142857142857142857142857142857", "1"},
      {"1e45", "1e-3", "1000000000000000000000000000000000000000000000000", "0"},
  };
  for (const IntDivCase& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " div " + c.b);
    MAPM q, r;
    MAPM(c.a).integer_div_rem(MAPM(c.b), q, r);
    EXPECT_EQ(exact(q), c.quotient);
    EXPECT_EQ(exact(r), c.remainder);
    EXPECT_EQ(exact(MAPM(c.a).integer_divide(MAPM(c.b))), c.quotient);
    EXPECT_EQ(exact(MAPM(c.a) % MAPM(c.b)), c.remainder);
  }
  // The results may be the operands themselves.
  MAPM n(17);
  // One object serves as dividend, quotient and remainder. 17 by 5 gives 3 and 2, and n ends as 2,
  // so the remainder must be stored last and the operand must not be overwritten while still in
  // use.
  n.integer_div_rem(MAPM(5), n, n);
  EXPECT_EQ(exact(n), "2");
}

// The places count digits after the leading significant digit, not decimals, so 999.5 at 2 keeps
// three digits and becomes 1000.
struct RoundCase {
  const char* value;
  const char* floor;
  const char* ceil;
  int places;
  const char* rounded;
};

// floor() and ceil() go by direction and not by size, so -0.1 gives -1 and 0. round() moves a half
// away from zero on both sides: 1.25 becomes 1.3 and -1.25 becomes -1.3.
TEST(MAPM, FloorCeilingAndRoundingHalfAwayFromZero) {
  const RoundCase cases[] = {
      {"-1.5", "-2", "-1", 1, "-1.5"},
      {"2", "2", "2", 0, "2"},
      {"0.1", "0", "1", 0, "0.1"},
      {"-0.1", "-1", "0", 0, "-0.1"},
      {"1.25", "1", "2", 1, "1.3"},
      {"-1.25", "-2", "-1", 1, "-1.3"},
      {"1.249", "1", "2", 1, "1.2"},
      {"999.5", "999", "1000", 2, "1000"},
      {"12345678901234567890123456789012345678901.5", "12345678901234567890123456789012345678901",
       "12345678901234567890123456789012345678902", 4, "12346000000000000000000000000000000000000"},
  };
  for (const RoundCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(exact(MAPM(c.value).floor()), c.floor);
    EXPECT_EQ(exact(MAPM(c.value).ceil()), c.ceil);
    EXPECT_EQ(exact(MAPM(c.value).round(c.places)), c.rounded);
  }
}

TEST(MAPM, DigitsExponentAndIntegerTests) {
  // The exponent is the power of ten of the leading digit, so 3.5e38 has 38. Zero has no leading
  // digit; it counts as exponent 0 with one digit.
  EXPECT_EQ(MAPM("1.5").exponent(), 0);
  EXPECT_EQ(MAPM("3.5e38").exponent(), 38);
  EXPECT_EQ(MAPM("5e-39").exponent(), -39);
  EXPECT_EQ(MAPM().exponent(), 0);
  EXPECT_EQ(MAPM().significant_digits(), 1);
  // Trailing zeros are not significant: 1200 counts as 12 * 10^2.
  EXPECT_EQ(MAPM(1200).significant_digits(), 2);
  EXPECT_EQ(MAPM("1.5").significant_digits(), 2);
  EXPECT_EQ(MAPM("-123456789012345678901234567890123456789012").significant_digits(), 42);
  EXPECT_TRUE(MAPM(1200).is_integer());
  EXPECT_TRUE(MAPM().is_integer());
  EXPECT_FALSE(MAPM("0.5").is_integer());
  EXPECT_TRUE(MAPM(10).is_even());
  EXPECT_TRUE(MAPM(-3).is_odd());
  // A number with a fraction is neither odd nor even, so one test being false does not imply the
  // other.
  EXPECT_FALSE(MAPM("2.5").is_odd());
  EXPECT_FALSE(MAPM("2.5").is_even());
}

struct Int64Case {
  const char* value;
  bool fits;
  long long integer;
};

// The edges of the 64-bit range, exponents that reach past it, fractions and
// heap mantissas; equal values hash alike whichever way they were made.
TEST(MAPM, ToInt64AndHash) {
  const Int64Case cases[] = {
      {"0", true, 0},
      {"-0.0", true, 0},
      {"1e18", true, 1000000000000000000LL},
      {"-120", true, -120},
      {"9223372036854775807", true, LLONG_MAX},
      {"-9223372036854775808", true, LLONG_MIN},
      {"9223372036854775808", false, 0},
      {"-9223372036854775809", false, 0},
      {"1e19", false, 0},
      {"2.5", false, 0},
      {"340282366920938463463374607431768211457", false, 0},
  };
  for (const Int64Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Preset to a value that no row expects, so a conversion that reports success without storing
    // anything is noticed. After a refusal the content is not examined.
    long long out = 7;
    ASSERT_EQ(MAPM(c.value).toInt64(out), c.fits);
    if (c.fits) {
      EXPECT_EQ(out, c.integer);
    }
  }
  EXPECT_EQ(MAPM("1e41").hash(), MAPM("100000000000000000000000000000000000000000.000").hash());
  EXPECT_EQ(MAPM("340282366920938463463374607431768211457").hash(),
            (MAPM("340282366920938463463374607431768211456") + MAPM(1)).hash());
  EXPECT_EQ(MAPM(2.5).hash(), MAPM("25e-1").hash());
  // The sign has to enter the hash, so that a number and its negative do not share a bucket by
  // design.
  EXPECT_NE(MAPM(1).hash(), MAPM(-1).hash());
}

// Shared by two tests that read the places differently: decimals after the point for
// toFixPtString(), and digits after the leading one for toString(). In both, -1 means each digit
// the value has.
struct FixedCase {
  const char* value;
  int places;
  const char* text;
};

TEST(MAPM, FixedPointTextRoundsHalfAwayAndDropsMinusZero) {
  // Needs a name of its own: the table stores only the pointer, so the string must live until the
  // loop is done.
  const std::string tinyNegative = "0." + repeat('0', 18);
  const FixedCase cases[] = {
      {"1.5", 3, "1.500"},
      {"2.0005", 3, "2.001"},
      {"-2.0005", 3, "-2.001"},
      {"0.0005", 3, "0.001"},
      {"0.00049", 3, "0.000"},
      {"-0.00049", 3, "0.000"},
      {"-0.0000000000000000001", 18, tinyNegative.c_str()},
      {"9.9996", 3, "10.000"},
      {"123", 0, "123"},
      {"0.5", 0, "1"},
      {"-0.5", 0, "-1"},
      {"1e20", 2, "100000000000000000000.00"},
      {"0", 2, "0.00"},
      {"0", 0, "0"},
      {"12.345", -1, "12.345"},
      {"-42", -1, "-42"},
      {"0.000123", 5, "0.00012"},
      {"123456789012345678901234567890123456789012.5", 0, "123456789012345678901234567890123456789013"},
      {"1.2345678901234567890123456789012345678901234567895", 48, "1.234567890123456789012345678901234567890123456790"},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " at " + std::to_string(c.places));
    // A value that rounds to zero loses its minus sign, so -0.00049 at 3 gives "0.000", whereas
    // -0.5 at 0 rounds away from zero and stays "-1".
    EXPECT_EQ(MAPM(c.value).toFixPtString(c.places), c.text);
  }
}

TEST(MAPM, ExponentAndIntegerTexts) {
  // Rounding can change the exponent: 9.99 at 1 becomes 10.0 and is written 1.0E1. Zero is written
  // with exponent 0, and at 0 places the point is left out.
  const FixedCase cases[] = {
      {"42", 2, "4.20E1"},          {"0", 1, "0.0E0"},      {"0.5", 1, "5.0E-1"},
      {"-1234567.5", 7, "-1.2345675E6"}, {"9.99", 1, "1.0E1"},  {"1e-7", 1, "1.0E-7"},
      {"123456", 2, "1.23E5"},      {"1e400", 1, "1.0E400"}, {"123.45", -1, "1.2345E2"},
      {"2.5", 0, "3E0"},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " at " + std::to_string(c.places));
    EXPECT_EQ(MAPM(c.value).toString(c.places), c.text);
  }
  // Digits after the point are cut, not rounded, and -0.5 becomes "0" without a sign.
  EXPECT_EQ(MAPM("123.9").toIntegerString(), "123");
  EXPECT_EQ(MAPM("-123.9").toIntegerString(), "-123");
  EXPECT_EQ(MAPM("-0.5").toIntegerString(), "0");
  EXPECT_EQ(MAPM("1e5").toIntegerString(), "100000");
}

struct PowCase {
  const char* x;
  const char* y;
  const char* result;
};

TEST(MAPM, PowersRoundEveryStep) {
  // The special rows fix results that no formula gives: 0 to the power -1 is 0, 0 to the power 0
  // is 1, and a negative base with a fractional exponent gives 1. A base of 1 or -1 must return at
  // once even for a huge exponent, with the sign decided by whether the exponent is odd.
  const PowCase cases[] = {
      {"2", "100", "1267650600228229401496703205376"},
      {"3", "100", "5.153775207320113310364611297656e47"},
      {"0", "-1", "0"},
      {"0", "0", "1"},
      {"7.5", "0", "1"},
      {"2", "-1", "0.5"},
      {"10", "-3", "0.001"},
      {"-2", "3", "-8"},
      {"-2", "4", "16"},
      {"4", "0.5", "2"},
      {"1.5", "2.5", "2.755675960631075360471944584044"},
      {"2", "0.5", "1.414213562373095048801688724210"},
      {"-8", "0.5", "1"},
      {"1", "1e100", "1"},
      {"-1", "1000000001", "-1"},
      {"10", "1000000", "1e1000000"},
  };
  for (const PowCase& c : cases) {
    SCOPED_TRACE(std::string(c.x) + " ^ " + c.y);
    EXPECT_EQ(MAPM(c.x).pow(MAPM(c.y)), MAPM(c.result));
  }
  EXPECT_EQ(exact(MAPM(3).ipow(-2, 30)), "0." + repeat('1', 31));
  // One place means two significant digits, so 1.21 becomes 1.2.
  EXPECT_EQ(exact(MAPM("1.1").ipow(2, 1)), "1.2");
  // With a single digit 0.25 becomes 0.3. Cutting it, as divide() does at such a precision, would
  // give 0.2.
  EXPECT_EQ(exact(MAPM(2).ipow(-2, 0)), "0.3");
}

// A power beyond the limit is held at limit + 1, or at -limit - 1 when it is too small, with one
// significant digit. The sign stays right, as for -2 with an odd exponent. This keeps the work
// bounded whatever the exponent.
TEST(MAPM, HugePowersStopAtTheLimit) {
  const long long limit = MAPM::powerExponentLimit;
  struct LimitCase {
    const char* x;
    const char* y;
    int sign;
    long long exponent;
  };
  const LimitCase cases[] = {
      {"2", "1000000000", 1, limit + 1},
      {"2", "-1000000000", 1, -limit - 1},
      {"-2", "1000000001", -1, limit + 1},
      {"0.5", "1e30", 1, -limit - 1},
      {"1.0000000000000000000001", "1e40", 1, limit + 1},
      {"10", "1000001", 1, limit + 1},
      {"10", "2500000.5", 1, limit + 1},
      {"3", "-1e400", 1, -limit - 1},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(std::string(c.x) + " ^ " + c.y);
    const MAPM r = MAPM(c.x).pow(MAPM(c.y));
    EXPECT_EQ(r.sign(), c.sign);
    EXPECT_EQ(r.exponent(), c.exponent);
    EXPECT_EQ(r.significant_digits(), 1);
  }
  // Here the base already has an exponent of 400, and 400 * 3000 = 1200000 passes the limit.
  EXPECT_EQ(MAPM("1e400").pow(MAPM(3000)).exponent(), limit + 1);
  // Close to 1 a huge exponent stays within the limit: (1 + 1e-20)^(1e25) = e^100000.
  const MAPM near = MAPM("1.00000000000000000001").pow(MAPM("1e25"));
  // 100000 / ln 10 is about 43429.448. The whole part is the exponent, and 10^0.448 gives the
  // leading digits 2.8.
  EXPECT_EQ(near.exponent(), 43429);
  EXPECT_EQ(near.toString(5), "2.80666E43429");
}

// Multiplication has to be exact, so it cannot settle for a held value as the powers do; an
// exponent that grows too large raises FOAR0002.
TEST(MAPM, OverflowingExactResultsRaise) {
  EXPECT_EQ(vt::errorCode([] { MAPM("1e1000000000000000") * MAPM("1e1000000000000000") + 1; }), "FOAR0002");
  MAPM big("1e900000000000000");
  EXPECT_EQ(vt::errorCode([&] {
              // Each squaring doubles the exponent, so an error must come long before 64 rounds;
              // the bound only keeps the loop finite if it does not.
              for (int i = 0; i < 64; ++i) big = big * big;
            }),
            "FOAR0002");
}

// GMP allocation counter over the default allocator.
std::size_t gmpAllocations = 0;

// Uses malloc like GMP's default allocator, so a block obtained before the hooks are switched can
// be released after the switch, and the reverse.
void* countingAlloc(std::size_t n) {
  ++gmpAllocations;
  return std::malloc(n);
}
void* countingRealloc(void* p, std::size_t, std::size_t n) {
  // Growing an existing number counts as an allocation too.
  ++gmpAllocations;
  return std::realloc(p, n);
}
void countingFree(void* p, std::size_t) {
  std::free(p);
}

// Counts GMP allocations for as long as the object lives. The hooks are global to the process, so
// two of these must not overlap in different threads, and GMP work done meanwhile by other code is
// counted as well.
class GmpAllocationCount {
public:
  GmpAllocationCount() {
    // The old functions have to be saved before the new ones are set; otherwise the destructor
    // would have nothing to restore.
    mp_get_memory_functions(&alloc_, &realloc_, &free_);
    mp_set_memory_functions(countingAlloc, countingRealloc, countingFree);
    gmpAllocations = 0;
  }
  ~GmpAllocationCount() { mp_set_memory_functions(alloc_, realloc_, free_); }
  GmpAllocationCount(const GmpAllocationCount&) = delete;
  GmpAllocationCount& operator=(const GmpAllocationCount&) = delete;

private:
  void* (*alloc_)(std::size_t);
  void* (*realloc_)(void*, std::size_t, std::size_t);
  void (*free_)(void*, std::size_t);
};

// The operands are made before counting starts, so that only the operations are measured. The
// block covers arithmetic, division, rounding, comparison and conversion to text and double, since
// a single detour through a GMP integer in any of them would show in the count.
TEST(MAPM, SmallValuesDoNotAllocate) {
  const MAPM a("12345.678"), b("-0.0042"), c(123456789);
  std::size_t count = 0;
  {
    GmpAllocationCount counter;
    MAPM x = a + b;
    x = x * c - a;
    x = x.divide(c, 30);
    x = x.round(20) + x.floor() + x.ceil();
    MAPM q, r;
    a.integer_div_rem(b, q, r);
    const bool less = a < b;
    const std::string text = x.toFixPtString(50) + x.toString(25);
    const double d = x.toDouble() + MAPM(0.1).toDouble();
    // Taken before the checks that follow, and kept outside the block so that it can be tested
    // after the hooks are restored.
    count = gmpAllocations;
    EXPECT_FALSE(less);
    EXPECT_FALSE(text.empty());
    EXPECT_NE(d, 0.0);
  }
  EXPECT_EQ(count, 0U);
  {
    // The counter works: 40-digit values live in GMP integers.
    GmpAllocationCount counter;
    // The counter is declared first, so big is destroyed while the counting functions are still in
    // place.
    const MAPM big = MAPM("1234567890123456789012345678901234567890") * a;
    count = gmpAllocations;
    EXPECT_EQ(big.significant_digits(), 46);
  }
  EXPECT_GT(count, 0U);
}

TEST(MAPM, CopiesAndMovesKeepValues) {
  const MAPM big("123456789012345678901234567890123456789012345");
  MAPM copy(big);
  MAPM moved(std::move(copy));
  MAPM assigned;
  assigned = moved;
  // Assigning a number to itself must not release its digits before copying them.
  assigned = assigned;
  MAPM small(5);
  // The assignments cover the changes of storage: a long value over a short one, a long one over
  // another long one, and at the end a short one over a long one. A mistake in any of them would
  // lose digits or leave old ones behind.
  small = big;
  MAPM other("987654321098765432109876543210987654321098765");
  other = big;
  EXPECT_EQ(moved, big);
  EXPECT_EQ(assigned, big);
  EXPECT_EQ(small, big);
  EXPECT_EQ(other, big);
  other = MAPM(3);
  EXPECT_EQ(exact(other), "3");
}

// The scheduler state of a thread of this process ('S' while it sleeps on a futex).
char threadState(long tid) {
  // Linux describes each thread of the process in a file of its own under /proc.
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The line reads like "12 (name) S ...". The name may itself contain blanks or parentheses, so
  // the search goes for the last closing one; the state follows after a single blank.
  const std::size_t end = line.rfind(')');
  // A '?' stands for a file that could not be read, for instance when the thread has just ended.
  // The waiting loop takes it as "not asleep yet".
  return end == std::string::npos || end + 2 >= line.size() ? '?' : line[end + 2];
}

TEST(MAPM, LockHooksWrapOneMutex) {
  m_apm_library_initialize();
  m_apm_mt_initialize();  // a second initialisation keeps the first mutex
  // Taken by this thread before the other one starts, so the second caller has to block.
  m_apm_enter();
  // Zero means that the second thread has not reported its id yet. The three variables are atomic
  // because both threads use them without holding the lock under test.
  std::atomic<long> tid{0};
  std::atomic<bool> entered{false};
  std::atomic<bool> finished{false};
  std::thread second([&] {
    // Linux names threads under /proc by this kernel id, which std::thread does not offer. It is
    // stored before the lock is requested, so the main thread knows whom to watch.
    tid = static_cast<long>(syscall(SYS_gettid));
    m_apm_enter();
    entered = true;
    m_apm_leave();
    finished = true;
  });
  // Wait until the second thread sleeps in the lock (or, were the lock
  // broken, gets through it).
  while (!finished && (tid == 0 || threadState(tid) != 'S')) std::this_thread::yield();
  // Checked while the lock is still held: if entered were already set, the second thread would
  // have passed a lock it should wait for.
  EXPECT_FALSE(entered);
  m_apm_leave();
  // Joining comes after the release; the other way round, both threads would wait for each other
  // for ever.
  second.join();
  EXPECT_TRUE(entered);

  m_apm_library_terminate();
  m_apm_mt_terminate();  // terminating twice is harmless
  m_apm_enter();         // without a mutex there is nothing to take
  m_apm_leave();
  m_apm_library_initialize();  // the platform's lock again, for the tests that follow
}

}  // namespace
