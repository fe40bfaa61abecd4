// Decimal, double and float values: canonical texts at both precision
// settings, ordering across kinds, the limits, the special-value tables and
// the decimal arithmetic with its errors.
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/impl/ATDecimalOrDerivedImpl.hpp>
#include <vantor/items/impl/ATDoubleOrDerivedImpl.hpp>
#include <vantor/items/impl/ATFloatOrDerivedImpl.hpp>
#include <vantor/utils/VantorPlatformUtils.hpp>

#include "items/ValueTestFixture.hpp"

#include <climits>
#include <cmath>
#include <string>

namespace {

using vt::errorCode;
using vt::errorReason;

// Checks number values by building them from text, running one operation and comparing the
// canonical text, type or state of the result. Most tests are tables whose rows go through one
// loop, with `apply` choosing the operation for those with two operands. The number of digits kept
// in texts is a process-wide setting: tests expect extended precision unless they hold a
// `StandardPrecision` object. Decimals and the floating kinds differ on purpose in negative zero,
// domain errors and overflow, so an expectation for one kind does not carry over to the other.
class NumericTest : public vt::ValueTest {
protected:
  // Applies `op` (+ - * / % ^) to two numbers.
  Numeric::Ptr apply(const Numeric::Ptr& x, char op, const Numeric::Ptr& y) {
    switch (op) {
      case '+':
        return x->add(y, &context);
      case '-':
        return x->subtract(y, &context);
      case '*':
        return x->multiply(y, &context);
      case '/':
        return x->divide(y, &context);
      case '%':
        return x->mod(y, &context);
      // Any other character means power, so a mistyped operator in a table would compute a power
      // and not fail here.
      default:
        return x->power(y, &context);
    }
  }
};

// A text to read and the text expected back. The boolean cast table uses it too, with "true" or
// "false" as the second field.
struct TextCase {
  const char* value;
  const char* canonical;
};

TEST_F(NumericTest, DoubleTextsAtExtendedPrecision) {
  // The exponent form starts at one million and again below 0.000001: 999999 and 0.000001 print
  // plainly, 1000000 gives 1.0E6 and 0.0000001 gives 1.0E-7. A tiny value such as 1e-320 becomes
  // zero but keeps its sign.
  const TextCase cases[] = {
      {"1000000", "1.0E6"},
      {"999999", "999999"},
      {"0.000001", "0.000001"},
      {"0.0000001", "1.0E-7"},
      {"1234567.5", "1.2345675E6"},
      {"-0", "-0"},
      {"-0.0e3", "-0"},
      {"0", "0"},
      {"1e-320", "0"},
      {"-1e-320", "-0"},
      {"0.1", "0.1"},
      {"-2.5E-7", "-2.5E-7"},
      {"1e7", "1.0E7"},
      {"1.7976931348623157e308", "1.7976931348623157E308"},
      {"1e400", "INF"},
      {"-1e400", "-INF"},
      {"1.00000000000000000001E10", "1.00000000000000000001E10"},
      // Rounded to 26 digits, the mantissa ends in zeros, which are dropped.
      {"3.05490117013349999999999999999E83", "3.0549011701335E83"},
      {"-9.999999999999999999999999999E20", "-1.0E21"},
      {"NaN", "NaN"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(text(dbl(c.value)), c.canonical);
  }
  EXPECT_EQ(text(flt("1.2345000000000000000000000001E30")), "1.2345E30");
  // The second number is about 51 orders of magnitude smaller than the first, far beyond the
  // printed digits, so the text does not change.
  EXPECT_EQ(text(dbl("3.0549011701335e83")->add(dbl("-329209.167050e27"), &context)), "3.0549011701335E83");
}

TEST_F(NumericTest, StandardPrecisionPrintsWhatBinaryNumbersWould) {
  // The setting lasts as long as this object lives, so it must be declared before the first text
  // is made.
  const vt::StandardPrecision standard;
  // Only the exponent form is cut to 17 digits, which turns 1.2345678901234567890123E20 into
  // 1.2345678901234568E20. The plain 123456.7890123456789 keeps its 19 digits.
  const TextCase doubles[] = {
      {"1e7", "1.0E7"},
      {"12345678.9", "1.23456789E7"},
      // Digits beyond a binary double's are noise: %.17G drops them.
      {"1.00000000000000000001E10", "1.0E10"},
      {"1.2345678901234567890123E20", "1.2345678901234568E20"},
      {"0.1", "0.1"},
      {"123456.7890123456789", "123456.7890123456789"},
  };
  for (const TextCase& c : doubles) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(text(dbl(c.value)), c.canonical);
  }
  const TextCase floats[] = {{"1.23456789E10", "1.2345679E10"}, {"3.4028235e38", "3.4028235E38"}, {"0.25", "0.25"}};
  for (const TextCase& c : floats) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(text(flt(c.value)), c.canonical);
  }
  // At 16 digits the decimal form rounds: 1/3 as a double has 31 digits.
  EXPECT_EQ(text(dbl("1")->divide(dbl("3"), &context)), "0.3333333333333333");
  // A decimal quotient stops at 18 digits here, against 16 for the double above.
  EXPECT_EQ(text(integer("1")->divide(integer("3"), &context)), "0.333333333333333333");
}

TEST_F(NumericTest, PrecisionSettingsSwitchBackAndForth) {
  VantorPlatformUtils::enableExtendedPrecision(false);
  EXPECT_EQ(ATDecimalOrDerivedImpl::g_nSignificantDigits, 18);
  EXPECT_EQ(ATFloatOrDerivedImpl::g_nSignificantDigits, 7);
  EXPECT_EQ(ATDoubleOrDerivedImpl::g_nSignificantDigits, 16);
  // Extended precision has to come last: the digit counts are static, so leaving them low would
  // change the texts other tests expect.
  VantorPlatformUtils::enableExtendedPrecision(true);
  EXPECT_EQ(ATDecimalOrDerivedImpl::g_nSignificantDigits, 50);
  EXPECT_EQ(ATFloatOrDerivedImpl::g_nSignificantDigits, 25);
  EXPECT_EQ(ATDoubleOrDerivedImpl::g_nSignificantDigits, 25);
}

TEST_F(NumericTest, DecimalTexts) {
  // Decimals have no negative zero, so "-0" gives "0". Trailing fraction zeros, a plus sign and a
  // bare point also disappear.
  const TextCase cases[] = {{"1.500", "1.5"},    {"2.000", "2"},
                            {"-0.5", "-0.5"},    {"100", "100"},
                            {"-0", "0"},         {"+.5", "0.5"},
                            {" 12.50 ", "12.5"}, {"0.000123", "0.000123"},
                            {"5.", "5"},         {"-12345678901234567890.5", "-12345678901234567890.5"}};
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(text(decimal(c.value)), c.canonical);
  }
  // Beyond 50 fraction digits the text is rounded, half away from zero.
  const std::string small = "0." + std::string(49, '0') + "15";
  // The text has 51 fraction digits, the last two being 1 and 5. Rounding at the 50th turns the 1
  // into 2.
  EXPECT_EQ(text(decimal(small.c_str())), "0." + std::string(49, '0') + "2");
  EXPECT_EQ(text(decimal(("-" + small).c_str())), "-0." + std::string(49, '0') + "2");
  EXPECT_EQ(text(decimal(("0." + std::string(60, '0') + "1").c_str())), "0");
}

TEST_F(NumericTest, DecimalReaderRefusesWhatIsNotADecimal) {
  // White space around the number is allowed, and so is a point with digits on only one side.
  const char* valid[] = {".5", "5.", " 12.50\t", "+1", "-0.0"};
  for (const char* t : valid) {
    SCOPED_TRACE(t);
    EXPECT_NO_THROW(ATDecimalOrDerivedImpl::parseDecimal(XStr(t).str()));
  }
  // A lone point has no digit at all, and "1e5" is refused because an exponent belongs to doubles.
  const char* invalid[] = {"1 2", "1.2.3", "1e5", "+-1", "1-", ".", "", " ", "1+", "INF", "0x1"};
  for (const char* t : invalid) {
    SCOPED_TRACE(t);
    try {
      ATDecimalOrDerivedImpl::parseDecimal(XStr(t).str());
      // Reached only when the reader throws nothing. The catch below then checks the reason text,
      // which a plain check for a throw would not.
      ADD_FAILURE() << "accepted";
    } catch (const XPath2TypeCastException& e) {
      EXPECT_EQ(vt::utf8(e.getReason()), "Invalid representation of decimal [err:FORG0001]");
    }
  }
  // A null text raises the same error code as a malformed one.
  EXPECT_EQ(errorCode([] { ATDecimalOrDerivedImpl::parseDecimal(nullptr); }), "FORG0001");
}

TEST_F(NumericTest, DecimalDivisionAndRemainders) {
  const Numeric::Ptr third = integer("1")->divide(integer("3"), &context);
  EXPECT_EQ(typeName(third), "decimal");
  // The quotient itself carries 31 digits, fewer than the 50 that a decimal text may show.
  EXPECT_EQ(text(third), "0." + std::string(31, '3'));
  const Numeric::Ptr quarter = integer("10")->divide(integer("4"), &context);
  EXPECT_EQ(text(quarter), "2.5");
  EXPECT_EQ(typeName(quarter), "decimal");

  struct Case {
    const char* x;
    const char* y;
    const char* remainder;
    const char* type;
  };
  // The remainder takes the sign of the dividend: -5 = -1 * 3 - 2 gives -2, and 5 = -1 * -3 + 2
  // gives 2.
  const Case cases[] = {{"5", "3", "2", "integer"},
                        {"-5", "3", "-2", "integer"},
                        {"5", "-3", "2", "integer"},
                        {"5.5", "2", "1.5", "decimal"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.x) + " mod " + c.y);
    // The type column has two uses: it decides how the dividend is built and what type the result
    // must have.
    const bool isInteger = std::string(c.type) == "integer";
    const Numeric::Ptr r = (isInteger ? integer(c.x) : decimal(c.x))->mod(integer(c.y), &context);
    EXPECT_EQ(text(r), c.remainder);
    EXPECT_EQ(typeName(r), c.type);
  }
}

TEST_F(NumericTest, DecimalDivisionByZeroRaisesFOAR0001) {
  // Division and remainder report the same reason through different exception classes, so each
  // needs its own catch.
  try {
    integer("1")->divide(integer("0"), &context);
    ADD_FAILURE() << "no error";
  } catch (const XPath2ErrorException& e) {
    EXPECT_EQ(vt::utf8(e.getReason()), "Division by zero [err:FOAR0001]");
  }
  try {
    integer("1")->mod(integer("0"), &context);
    ADD_FAILURE() << "no error";
  } catch (const IllegalArgumentException& e) {
    EXPECT_EQ(vt::utf8(e.getReason()), "Division by zero [err:FOAR0001]");
  }
  EXPECT_EQ(errorCode([&] { decimal("0.0")->divide(integer("0"), &context); }), "FOAR0001");
  // 0 to a negative power is a division by zero too.
  EXPECT_EQ(errorCode([&] { integer("0")->power(integer("-1"), &context); }), "FOAR0001");
  // A zero exponent is handled before the zero base: 0 to the power 0 is 1, while a negative
  // exponent raises the error above.
  EXPECT_EQ(text(integer("0")->power(integer("0"), &context)), "1");
  EXPECT_EQ(text(integer("0")->power(integer("3"), &context)), "0");
  EXPECT_EQ(text(integer("2")->power(integer("10"), &context)), "1024");
  // A power is a decimal even when both operands and the result are whole.
  EXPECT_EQ(typeName(integer("2")->power(integer("10"), &context)), "decimal");
}

TEST_F(NumericTest, DecimalResultsBeyondTheNumberRangeOverflow) {
  EXPECT_EQ(errorCode([&] { integer("10")->power(integer("2000000"), &context); }), "FOAR0002");
  EXPECT_EQ(errorCode([&] { decimal("10000000")->exp(&context); }), "FOAR0002");
  // Only results that are too large raise an error. Those too small to represent become 0 without
  // one.
  EXPECT_EQ(text(integer("10")->power(integer("-2000000"), &context)), "0");
  EXPECT_EQ(text(decimal("-10000000")->exp(&context)), "0");
}

TEST_F(NumericTest, DerivedDecimalTypesAlignBeforeArithmetic) {
  struct Case {
    const char* xType;
    const char* x;
    const char* yType;
    const char* y;
    const char* sum;
    const char* type;
  };
  // The result is never narrower than integer: int plus int gives integer, and byte 100 plus 100
  // gives 200, which a byte could not hold. One plain decimal operand makes the result a decimal.
  const Case cases[] = {
      {"int", "5", "short", "7", "12", "integer"},
      {"positiveInteger", "5", "negativeInteger", "-7", "-2", "integer"},
      {"integer", "5", "decimal", "0.5", "5.5", "decimal"},
      {"decimal", "0.5", "int", "5", "5.5", "decimal"},
      {"int", "2", "int", "3", "5", "integer"},
      {"byte", "100", "nonNegativeInteger", "100", "200", "integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xType) + " + " + c.yType);
    const Numeric::Ptr sum = number(c.xType, c.x)->add(number(c.yType, c.y), &context);
    EXPECT_EQ(text(sum), c.sum);
    EXPECT_EQ(typeName(sum), c.type);
  }
  const Numeric::Ptr mixed = integer("1")->add(dbl("0.5"), &context);
  EXPECT_EQ(mixed->getPrimitiveTypeIndex(), AnyAtomicType::AOT_DOUBLE);
  EXPECT_EQ(text(mixed), "1.5");
}

TEST_F(NumericTest, DecimalRounding) {
  struct Case {
    const char* value;
    const char* floor;
    const char* ceiling;
    const char* round;
    const char* halfEven;
  };
  // `round` sends ties upward, so 2.5 gives 3 but -2.5 gives -2. The half-even column goes to the
  // even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2.
  const Case cases[] = {
      {"2.5", "2", "3", "3", "2"},      {"-2.5", "-3", "-2", "-2", "-2"}, {"3.5", "3", "4", "4", "4"},
      {"-2.6", "-3", "-2", "-3", "-3"}, {"-1.5", "-2", "-1", "-1", "-2"}, {"0.5", "0", "1", "1", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const Numeric::Ptr v = decimal(c.value);
    EXPECT_EQ(text(v->floor(&context)), c.floor);
    EXPECT_EQ(text(v->ceiling(&context)), c.ceiling);
    EXPECT_EQ(text(v->round(&context)), c.round);
    EXPECT_EQ(text(v->roundHalfToEven(integer("0"), &context)), c.halfEven);
    // A rounded decimal stays a decimal even though its value is whole.
    EXPECT_EQ(typeName(v->round(&context)), "decimal");
  }
  const Numeric::Ptr seven = number("int", "7");
  // An int comes back as an integer: the derived type is not kept.
  EXPECT_EQ(typeName(seven->floor(&context)), "integer");
  EXPECT_EQ(text(seven->floor(&context)), "7");
}

TEST_F(NumericTest, RoundHalfToEvenNeverBuildsHugePowers) {
  EXPECT_EQ(text(decimal("3.567812")->roundHalfToEven(integer("2"), &context)), "3.57");
  // A negative precision rounds to the left of the point: 125 is 12.5 tens, the tie goes to the
  // even 12, and the result is 120.
  const Numeric::Ptr tens = integer("125")->roundHalfToEven(integer("-1"), &context);
  EXPECT_EQ(text(tens), "120");
  EXPECT_EQ(typeName(tens), "integer");
  EXPECT_EQ(text(integer("12345")->roundHalfToEven(integer("-2"), &context)), "12300");
  // Precisions of a billion digits either way answer at once.
  EXPECT_EQ(text(decimal("1.25")->roundHalfToEven(integer("1000000000"), &context)), "1.25");
  EXPECT_EQ(text(decimal("1.25")->roundHalfToEven(integer("-1000000000"), &context)), "0");
  EXPECT_EQ(text(dbl("1.25")->roundHalfToEven(integer("1000000000"), &context)), "1.25");
  // The double's sign is lost in this case: the text is "0" and not "-0".
  EXPECT_EQ(text(dbl("-1.25")->roundHalfToEven(integer("-1000000000"), &context)), "0");
  EXPECT_EQ(typeName(decimal("1.25")->roundHalfToEven(integer("9"), &context)), "decimal");
  EXPECT_EQ(text(dbl("2.5")->roundHalfToEven(integer("0"), &context)), "2");
  EXPECT_EQ(text(dbl("-2.5")->roundHalfToEven(integer("0"), &context)), "-2");
  EXPECT_EQ(text(dbl("3.567812")->roundHalfToEven(integer("2"), &context)), "3.57");
}

TEST_F(NumericTest, DecimalNegationAbsoluteValueAndFunctions) {
  const Numeric::Ptr five = integer("-5")->abs(&context);
  EXPECT_EQ(text(five), "5");
  EXPECT_EQ(typeName(five), "integer");
  EXPECT_EQ(typeName(decimal("-5.5")->abs(&context)), "decimal");
  // Negation gives an integer and not an int, whose range need not hold the negated value.
  const Numeric::Ptr negated = number("int", "5")->invert(&context);
  EXPECT_EQ(text(negated), "-5");
  EXPECT_EQ(typeName(negated), "integer");
  // Outside their domains the decimal functions give 0.
  EXPECT_EQ(text(integer("-4")->sqrt(&context)), "0");
  // The double table below expects -INF for the logarithm of zero and NaN for the other two, so
  // callers cannot treat the kinds alike.
  EXPECT_EQ(text(integer("0")->log(&context)), "0");
  EXPECT_EQ(text(integer("2")->asin(&context)), "0");
  EXPECT_EQ(text(integer("4")->sqrt(&context)), "2");
  EXPECT_EQ(typeName(integer("4")->sqrt(&context)), "decimal");
}

TEST_F(NumericTest, CodepointsAreIntegersWithinRange) {
  EXPECT_EQ(integer("65")->treatAsCodepoint(&context), 65);
  // Besides zero and a negative number, the list has values beyond 32 bits on either side, which
  // must be refused before they are cut down to an int.
  const char* illegal[] = {"0", "-1", "3000000000", "-3000000000"};
  for (const char* t : illegal) {
    SCOPED_TRACE(t);
    EXPECT_EQ(errorReason([&] { integer(t)->treatAsCodepoint(&context); }), "Codepoint not legal [err:FOCH0001]");
  }
  // The value is whole, but its type is decimal. The type decides, so this is refused with a
  // reason that has no error code.
  const ATDecimalOrDerived::Ptr notInteger = factory()->createDecimal(XStr("65.0").str(), &context);
  EXPECT_EQ(errorReason([&] { notInteger->treatAsCodepoint(&context); }),
            "Only integers can be treated as codepoints.");
}

TEST_F(NumericTest, CompareOrdersEveryStateAndNaNLast) {
  // Listed in ascending order, so the sign of each comparison must match the order of the indexes.
  // NaN equals itself here and follows INF, which gives sorting a total order.
  const char* ordered[] = {"-INF", "-5", "-0", "5", "INF", "NaN"};
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      SCOPED_TRACE(std::string(ordered[i]) + " vs " + ordered[j]);
      const int c = dbl(ordered[i])->compare(dbl(ordered[j]), &context);
      EXPECT_EQ(c < 0, i < j);
      EXPECT_EQ(c == 0, i == j);
    }
  }
  // The two zeros tie, so only one of them can be in the list above.
  EXPECT_EQ(dbl("-0")->compare(dbl("0"), &context), 0);
  EXPECT_EQ(dbl("NaN")->compare(dbl("NaN"), &context), 0);
}

TEST_F(NumericTest, EqualityAppliesTheLimitsOfTheWiderKind) {
  // Unlike `compare`, the operators follow the usual NaN rules: it equals nothing, itself
  // included, and is neither less nor greater.
  EXPECT_FALSE(dbl("NaN")->equals(dbl("NaN"), &context));
  EXPECT_FALSE(dbl("NaN")->lessThan(dbl("1"), &context));
  EXPECT_FALSE(dbl("NaN")->greaterThan(dbl("1"), &context));
  EXPECT_TRUE(dbl("-0")->equals(dbl("0"), &context));
  EXPECT_FALSE(dbl("-0")->lessThan(dbl("0"), &context));
  EXPECT_FALSE(dbl("0")->lessThan(dbl("-0"), &context));
  EXPECT_TRUE(dbl("INF")->equals(dbl("INF"), &context));
  // This is 10 to the power 39. It exceeds the float limit of about 3.4E38 and so equals a float
  // INF, but it is well within the double range and so is less than a double INF.
  const Numeric::Ptr huge = decimal(("1" + std::string(39, '0')).c_str());
  EXPECT_TRUE(huge->equals(flt("INF"), &context));
  EXPECT_TRUE(huge->lessThan(dbl("INF"), &context));
  // Both sides hold the decimal digits as written, so no binary rounding separates them.
  EXPECT_TRUE(decimal("0.1")->equals(dbl("0.1e0"), &context));
  EXPECT_TRUE(flt("0.1")->equals(dbl("0.1"), &context));
  const AnyAtomicType::Ptr notANumber = value("string", "1");
  try {
    integer("1")->equals(notANumber, &context);
    ADD_FAILURE() << "no error";
  } catch (const IllegalArgumentException& e) {
    EXPECT_EQ(vt::utf8(e.getReason()), "Equality operator for given types not supported [err:XPTY0004]");
  }
}

TEST_F(NumericTest, FloatAndDoubleLimits) {
  // The limit lies between these neighbours: 3.4028235e38 is still a number, while one more in the
  // last digit is infinite.
  EXPECT_EQ(flt("3.4028236e38")->getState(), Numeric::INF);
  EXPECT_EQ(flt("-3.4028236e38")->getState(), Numeric::NEG_INF);
  EXPECT_EQ(flt("3.4028235e38")->getState(), Numeric::NUM);
  EXPECT_EQ(text(flt("1e-46")), "0");
  EXPECT_EQ(text(flt("-1e-46")), "-0");
  EXPECT_EQ(text(flt("1.1754944e-38")), "1.1754944E-38");
  // Results of arithmetic meet the same limits as texts: 1E309 is too large and becomes INF, and
  // 1E-310 below is too small and becomes a signed zero.
  EXPECT_EQ(text(dbl("1e308")->multiply(dbl("10"), &context)), "INF");
  EXPECT_EQ(text(dbl("-1e308")->multiply(dbl("10"), &context)), "-INF");
  EXPECT_EQ(text(dbl("1e-300")->multiply(dbl("1e-10"), &context)), "0");
  EXPECT_EQ(text(dbl("-1e-300")->multiply(dbl("1e-10"), &context)), "-0");
  // Floats keep every digit: only limits and texts tell them from doubles.
  EXPECT_EQ(text(flt("0.1")->add(flt("0.2"), &context)), "0.3");
  EXPECT_EQ(text(decimal("0.1")->add(dbl("0.2e0"), &context)), "0.3");
}

// Two operands, an operator character as `apply` expects it, and the canonical text of the result.
struct BinaryCase {
  const char* x;
  char op;
  const char* y;
  const char* result;
};

TEST_F(NumericTest, DoubleSpecialValueTables) {
  // The sign of a zero result matters throughout. A sum is -0 only when both operands are,
  // products and quotients combine the signs of their operands, and a remainder takes the
  // dividend's sign, so -6 % 3 gives -0.
  const BinaryCase cases[] = {
      {"-0", '+', "-0", "-0"},     {"-0", '+', "0", "0"},      {"0", '+', "-0", "0"},
      {"-0", '-', "0", "-0"},      {"0", '-', "0", "0"},       {"-0", '-', "-0", "0"},
      {"INF", '+', "-INF", "NaN"}, {"INF", '-', "INF", "NaN"}, {"5", '-', "-INF", "INF"},
      {"-INF", '+', "5", "-INF"},  {"INF", '*', "0", "NaN"},   {"-0", '*', "5", "-0"},
      {"-0", '*', "-5", "0"},      {"0", '*', "-5", "-0"},     {"-INF", '*', "-2", "INF"},
      {"INF", '/', "-0", "-INF"},  {"1", '/', "-0", "-INF"},   {"-1", '/', "0", "-INF"},
      {"0", '/', "0", "NaN"},      {"1", '/', "INF", "0"},     {"-1", '/', "INF", "-0"},
      {"0", '/', "-INF", "-0"},    {"-0", '/', "-INF", "0"},   {"INF", '/', "INF", "NaN"},
      {"-INF", '/', "0", "-INF"},  {"-INF", '/', "-0", "INF"}, {"0", '/', "-3", "-0"},
      {"5", '%', "INF", "5"},      {"-5", '%', "3", "-2"},     {"-6", '%', "3", "-0"},
      {"5", '%', "0", "NaN"},      {"INF", '%', "3", "NaN"},   {"0", '%', "3", "0"},
      {"NaN", '+', "1", "NaN"},    {"1", '*', "NaN", "NaN"},   {"1", '/', "3", "0.3333333333333333333333333"},
  };
  for (const BinaryCase& c : cases) {
    SCOPED_TRACE(std::string(c.x) + " " + c.op + " " + c.y);
    const Numeric::Ptr r = apply(dbl(c.x), c.op, dbl(c.y));
    EXPECT_EQ(text(r), c.result);
    // The kind must hold for NaN and infinite results as well.
    EXPECT_EQ(r->getPrimitiveTypeIndex(), AnyAtomicType::AOT_DOUBLE);
  }
  const Numeric::Ptr five = dbl("5");
  // Adding negative zero changes nothing, so the same object comes back and not a copy.
  EXPECT_EQ(five->add(dbl("-0"), &context), five);
  EXPECT_EQ(five->mod(dbl("INF"), &context)->getState(), Numeric::NUM);
}

TEST_F(NumericTest, PowerFollowsIeeePow) {
  // An exponent of zero gives 1 even for NaN, and so does a base of 1 with any exponent here. A
  // negative base keeps its sign only for odd whole exponents: -10 to the power -401 underflows to
  // -0.
  const BinaryCase cases[] = {
      {"INF", '^', "0", "1"},      {"NaN", '^', "0", "1"},    {"NaN", '^', "-0", "1"},  {"1", '^', "NaN", "1"},
      {"NaN", '^', "2", "NaN"},    {"2", '^', "NaN", "NaN"},  {"2", '^', "-INF", "0"},  {"0.5", '^', "INF", "0"},
      {"0.5", '^', "-INF", "INF"}, {"2", '^', "INF", "INF"},  {"-1", '^', "INF", "1"},  {"-1", '^', "-INF", "1"},
      {"0", '^', "-1", "INF"},     {"-0", '^', "-1", "-INF"}, {"-0", '^', "-2", "INF"}, {"-0", '^', "3", "-0"},
      {"0", '^', "3", "0"},        {"0", '^', "-INF", "INF"}, {"0", '^', "INF", "0"},   {"-INF", '^', "3", "-INF"},
      {"-INF", '^', "2", "INF"},   {"-INF", '^', "-3", "-0"}, {"-INF", '^', "-2", "0"}, {"INF", '^', "-1", "0"},
      {"INF", '^', "0.5", "INF"},  {"-8", '^', "0.5", "NaN"}, {"-2", '^', "3", "-8"},   {"2", '^', "10", "1024"},
      {"4", '^', "0.5", "2"},      {"10", '^', "400", "INF"}, {"10", '^', "-400", "0"}, {"-10", '^', "-401", "-0"},
  };
  for (const BinaryCase& c : cases) {
    SCOPED_TRACE(std::string(c.x) + " ^ " + c.y);
    EXPECT_EQ(text(apply(dbl(c.x), c.op, dbl(c.y))), c.result);
  }
  EXPECT_EQ(text(flt("2")->power(integer("3"), &context)), "8");
  // The result has the wider kind of the two operands: an integer exponent leaves a float a float,
  // while a double exponent makes it a double.
  EXPECT_EQ(flt("2")->power(integer("3"), &context)->getPrimitiveTypeIndex(), AnyAtomicType::AOT_FLOAT);
  EXPECT_EQ(flt("2")->power(dbl("3"), &context)->getPrimitiveTypeIndex(), AnyAtomicType::AOT_DOUBLE);
  // The integer is promoted to double first. 2 to the power -INF is then zero, which counts as an
  // ordinary number.
  EXPECT_EQ(integer("2")->power(dbl("-INF"), &context)->getState(), Numeric::NUM);
}

TEST_F(NumericTest, DoubleUnaryTables) {
  // A pointer to a const member function, so that one loop can run every operation in the table.
  typedef Numeric::Ptr (Numeric::*Unary)(const DynamicContext*) const;
  struct Case {
    const char* name;
    Unary f;
    const char* x;
    const char* result;
  };
  // Results that round to zero from below keep the sign: the ceiling of -0.7 and the rounding of
  // -0.5 are both -0. Arguments outside a function's domain give NaN and raise no error.
  const Case cases[] = {
      {"floor", &Numeric::floor, "-0", "-0"},
      {"floor", &Numeric::floor, "-1.5", "-2"},
      {"ceiling", &Numeric::ceiling, "-0.7", "-0"},
      {"ceiling", &Numeric::ceiling, "-1.2", "-1"},
      {"round", &Numeric::round, "-0.5", "-0"},
      {"round", &Numeric::round, "-0.51", "-1"},
      {"round", &Numeric::round, "2.5", "3"},
      {"round", &Numeric::round, "-2.5", "-2"},
      {"round", &Numeric::round, "INF", "INF"},
      {"invert", &Numeric::invert, "0", "-0"},
      {"invert", &Numeric::invert, "-0", "0"},
      {"invert", &Numeric::invert, "-INF", "INF"},
      {"abs", &Numeric::abs, "-0", "0"},
      {"abs", &Numeric::abs, "-INF", "INF"},
      {"sqrt", &Numeric::sqrt, "-0", "-0"},
      {"sqrt", &Numeric::sqrt, "-1", "NaN"},
      {"sqrt", &Numeric::sqrt, "INF", "INF"},
      {"sqrt", &Numeric::sqrt, "4", "2"},
      {"log", &Numeric::log, "0", "-INF"},
      {"log", &Numeric::log, "-0", "-INF"},
      {"log", &Numeric::log, "-1", "NaN"},
      {"log", &Numeric::log, "INF", "INF"},
      {"log", &Numeric::log, "1", "0"},
      {"exp", &Numeric::exp, "-INF", "0"},
      {"exp", &Numeric::exp, "-0", "1"},
      {"exp", &Numeric::exp, "1000", "INF"},
      {"sin", &Numeric::sin, "-0", "-0"},
      {"sin", &Numeric::sin, "0", "0"},
      {"sin", &Numeric::sin, "INF", "NaN"},
      {"cos", &Numeric::cos, "-0", "1"},
      {"tan", &Numeric::tan, "-0", "-0"},
      {"asin", &Numeric::asin, "-0", "-0"},
      {"asin", &Numeric::asin, "2", "NaN"},
      {"asin", &Numeric::asin, "1", "1.5707963267948966192313217"},
      {"acos", &Numeric::acos, "1", "0"},
      {"atan", &Numeric::atan, "-0", "-0"},
      {"atan", &Numeric::atan, "INF", "1.5707963267948966192313217"},
      {"atan", &Numeric::atan, "-INF", "-1.5707963267948966192313217"},
      {"atan", &Numeric::atan, "NaN", "NaN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "(" + c.x + ")");
    const Numeric::Ptr x = dbl(c.x);
    // The inner parentheses are needed because a call binds tighter than `.*`.
    EXPECT_EQ(text(((*x).*c.f)(&context)), c.result);
  }
  const Numeric::Ptr negativeZero = dbl("-0");
  EXPECT_EQ(negativeZero->floor(&context), negativeZero);
  // A float's floor of −0 is a new float −0.
  const Numeric::Ptr floatZero = flt("-0");
  const Numeric::Ptr floored = floatZero->floor(&context);
  // Pointers compare by object: the two values print the same text, yet they must be different
  // objects.
  EXPECT_NE(floored, floatZero);
  EXPECT_EQ(text(floored), "-0");
}

TEST_F(NumericTest, DoubleReaderGivesNaNForWhatIsNotADouble) {
  struct Case {
    const char* text;
    Numeric::State state;
    const char* canonical;
  };
  // The constructor accepts any text: what is malformed becomes NaN and raises nothing. Spaces
  // around a number are ignored, but the special names must match exactly, so " INF" and "+INF"
  // are NaN.
  const Case cases[] = {
      {"-INF", Numeric::NEG_INF, "-INF"},  {"INF", Numeric::INF, "INF"},      {"NaN", Numeric::NaN, "NaN"},
      {"-0", Numeric::NEG_NUM, "-0"},      {" 1.5e3 ", Numeric::NUM, "1500"}, {"1E5", Numeric::NUM, "100000"},
      {"1e", Numeric::NaN, "NaN"},         {"1.2.3", Numeric::NaN, "NaN"},    {"1 2", Numeric::NaN, "NaN"},
      {"+INF", Numeric::NaN, "NaN"},       {" INF", Numeric::NaN, "NaN"},     {"inf", Numeric::NaN, "NaN"},
      {"e5", Numeric::NaN, "NaN"},         {"1e+-5", Numeric::NaN, "NaN"},    {"1e400", Numeric::INF, "INF"},
      {"-1e-400", Numeric::NEG_NUM, "-0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Numeric::Ptr v(new ATDoubleOrDerivedImpl(xs, u"double", XStr(c.text).str(), &context));
    EXPECT_EQ(v->getState(), c.state);
    EXPECT_EQ(text(v), c.canonical);
  }
  // The null is typed as text, and a missing text reads as NaN too.
  const Numeric::Ptr none(new ATDoubleOrDerivedImpl(xs, u"double", static_cast<const XMLCh*>(nullptr), &context));
  EXPECT_TRUE(none->isNaN());
}

TEST_F(NumericTest, LowerCaseSpecialValuesAreNotDoubles) {
  const char* refused[] = {"nan", "inf", "-inf", "Inf", "NAN", "+INF"};
  for (const char* t : refused) {
    SCOPED_TRACE(t);
    // A cast must raise an error where the constructor would quietly give NaN, so it has to tell a
    // real "NaN" from malformed text.
    EXPECT_EQ(errorCode([&] { value("string", t)->castAs(AnyAtomicType::AOT_DOUBLE, &context); }), "FORG0001");
    EXPECT_EQ(errorCode([&] { value("untypedAtomic", t)->castAs(AnyAtomicType::AOT_FLOAT, &context); }), "FORG0001");
  }
  EXPECT_EQ(text(value("string", "-INF")->castAs(AnyAtomicType::AOT_DOUBLE, &context)), "-INF");
  EXPECT_EQ(text(value("untypedAtomic", "1e2")->castAs(AnyAtomicType::AOT_DOUBLE, &context)), "100");
  EXPECT_EQ(text(value("untypedAtomic", "1E2")->castAs(AnyAtomicType::AOT_FLOAT, &context)), "100");
}

TEST_F(NumericTest, MixedKindsPromote) {
  const Numeric::Ptr floatPlusDouble = flt("1.5")->add(dbl("1"), &context);
  EXPECT_EQ(floatPlusDouble->getPrimitiveTypeIndex(), AnyAtomicType::AOT_DOUBLE);
  const Numeric::Ptr floatPlusDecimal = flt("1.5")->add(decimal("1"), &context);
  EXPECT_EQ(floatPlusDecimal->getPrimitiveTypeIndex(), AnyAtomicType::AOT_FLOAT);
  EXPECT_EQ(text(floatPlusDecimal), "2.5");
  const Numeric::Ptr decimalTimesFloat = decimal("2")->multiply(flt("1.5"), &context);
  EXPECT_EQ(decimalTimesFloat->getPrimitiveTypeIndex(), AnyAtomicType::AOT_FLOAT);
  const Numeric::Ptr one = flt("1");
  // Promotion to the kind a value already has returns the same object.
  EXPECT_EQ(one->promoteTypeIfApplicable(AnyAtomicType::AOT_FLOAT, &context), one);
  EXPECT_EQ(one->promoteTypeIfApplicable(AnyAtomicType::AOT_DOUBLE, &context)->getPrimitiveTypeIndex(),
            AnyAtomicType::AOT_DOUBLE);
  // Promotion only widens, from decimal to float to double. The other direction gives a null
  // pointer, which callers must check before use.
  EXPECT_TRUE(one->promoteTypeIfApplicable(AnyAtomicType::AOT_DECIMAL, &context).isNull());
  EXPECT_TRUE(dbl("1")->promoteTypeIfApplicable(AnyAtomicType::AOT_FLOAT, &context).isNull());
  EXPECT_EQ(integer("1")->promoteTypeIfApplicable(AnyAtomicType::AOT_FLOAT, &context)->getPrimitiveTypeIndex(),
            AnyAtomicType::AOT_FLOAT);
}

TEST_F(NumericTest, NumericCasts) {
  struct Case {
    const char* value;
    const char* asInteger;
  };
  // The fraction is cut off toward zero, so -2.9 gives -2 where floor would give -3. 1e20 is
  // beyond 64-bit integers and must still come out exactly.
  const Case toInteger[] = {{"2.9", "2"}, {"-2.9", "-2"}, {"-0", "0"}, {"1e20", "100000000000000000000"}};
  for (const Case& c : toInteger) {
    SCOPED_TRACE(c.value);
    const AnyAtomicType::Ptr i = dbl(c.value)->castAs(AnyAtomicType::AOT_DECIMAL, xs, u"integer", &context);
    EXPECT_EQ(text(i), c.asInteger);
    EXPECT_EQ(typeName(i), "integer");
  }
  for (const char* special : {"NaN", "INF", "-INF"}) {
    SCOPED_TRACE(special);
    try {
      // Decimals have no special states, so these three cannot be converted and raise an error.
      dbl(special)->castAs(AnyAtomicType::AOT_DECIMAL, &context);
      ADD_FAILURE() << "no error";
    } catch (const IllegalArgumentException& e) {
      EXPECT_EQ(vt::utf8(e.getReason()),
                "Special values like NaN, INF or -INF cannot be cast to decimal [err:FOCA0002]");
    }
  }
  const AnyAtomicType::Ptr floatZero = dbl("-0")->castAs(AnyAtomicType::AOT_FLOAT, &context);
  EXPECT_EQ(text(floatZero), "-0");
  EXPECT_EQ(floatZero->getPrimitiveTypeIndex(), AnyAtomicType::AOT_FLOAT);
  // The value fits a double but exceeds the float limit, so the cast applies that limit and gives
  // INF.
  EXPECT_EQ(text(dbl("1e39")->castAs(AnyAtomicType::AOT_FLOAT, &context)), "INF");
  EXPECT_EQ(text(dbl("-INF")->castAs(AnyAtomicType::AOT_FLOAT, &context)), "-INF");
  // Zero of either sign and NaN are false. Everything else is true, including both infinities.
  const TextCase toBoolean[] = {{"0", "false"},  {"-0", "false"},  {"NaN", "false"},
                                {"INF", "true"}, {"-INF", "true"}, {"0.5", "true"}};
  for (const TextCase& c : toBoolean) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(text(dbl(c.value)->castAs(AnyAtomicType::AOT_BOOLEAN, &context)), c.canonical);
  }
  EXPECT_EQ(text(integer("0")->castAs(AnyAtomicType::AOT_BOOLEAN, &context)), "false");
  EXPECT_EQ(text(decimal("12.5")->castAs(AnyAtomicType::AOT_STRING, &context)), "12.5");
  EXPECT_EQ(text(decimal("12.5")->castAs(AnyAtomicType::AOT_DOUBLE, &context)), "12.5");
}

TEST_F(NumericTest, ConversionsToMachineNumbersCheckTheRange) {
  EXPECT_EQ(dbl("2.9")->asInt(), 2);
  EXPECT_EQ(dbl("-2.9")->asInt(), -2);
  // Values out of range stop at the nearest int limit and NaN gives 0, so the returned int alone
  // does not show that anything was lost.
  EXPECT_EQ(dbl("1e300")->asInt(), INT_MAX);
  EXPECT_EQ(dbl("-1e300")->asInt(), INT_MIN);
  EXPECT_EQ(dbl("INF")->asInt(), INT_MAX);
  EXPECT_EQ(dbl("-INF")->asInt(), INT_MIN);
  EXPECT_EQ(dbl("NaN")->asInt(), 0);
  EXPECT_TRUE(std::isnan(dbl("NaN")->asDouble()));
  EXPECT_EQ(dbl("-INF")->asDouble(), -HUGE_VAL);
  // The sign of negative zero does not survive the conversion to a machine double.
  EXPECT_FALSE(std::signbit(dbl("-0")->asDouble()));
  EXPECT_EQ(decimal("0.1")->asDouble(), 0.1);
  // Infinity counts as an integer here, so a caller that needs a finite whole number must also ask
  // `isInfinite`.
  EXPECT_TRUE(dbl("INF")->isInteger());
  EXPECT_FALSE(dbl("1.5")->isInteger());
}

TEST_F(NumericTest, PredicatesByState) {
  struct Case {
    const char* value;
    bool zero, negative, positive, nan, infinite;
  };
  // For doubles a zero also has a sign: -0 is both zero and negative, 0 both zero and positive.
  // NaN is neither positive nor negative.
  const Case cases[] = {
      {"-INF", false, true, false, false, true}, {"-1", false, true, false, false, false},
      {"-0", true, true, false, false, false},   {"0", true, false, true, false, false},
      {"1", false, false, true, false, false},   {"INF", false, false, true, false, true},
      {"NaN", false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const Numeric::Ptr v = dbl(c.value);
    EXPECT_EQ(v->isZero(), c.zero);
    EXPECT_EQ(v->isNegative(), c.negative);
    EXPECT_EQ(v->isPositive(), c.positive);
    EXPECT_EQ(v->isNaN(), c.nan);
    EXPECT_EQ(v->isInfinite(), c.infinite);
  }
  // A decimal zero is neither positive nor negative, unlike the double zero in the table.
  EXPECT_FALSE(integer("0")->isPositive());
  EXPECT_FALSE(integer("0")->isNegative());
  EXPECT_FALSE(integer("0")->isNaN());
}

}  // namespace
