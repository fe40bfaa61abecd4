// The functions of the number class against independent references (bc -l at 80 digits, rounded half away).
#include <vantor/utils/MAPM.hpp>

#include "MAPMPrinter.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares the roots, logarithms, exponentials and trigonometric functions of MAPM with reference
// values, and pins their behaviour at the edges: exact results, ties, arguments outside the domain
// and results beyond the exponent limit. The enumerators let tables name a function as data, and
// apply() maps each one to the member call with the requested precision. Comparisons are made on
// numbers and not on texts, so trailing zeros in an expected value do not matter.
enum class Fn { Sqrt, Log, Log10, Exp, Sin, Cos, Tan, Asin, Acos, Atan };

MAPM apply(Fn f, const MAPM& x, int places) {
  switch (f) {
    case Fn::Sqrt: return x.sqrt(places);
    case Fn::Log: return x.log(places);
    case Fn::Log10: return x.log10(places);
    case Fn::Exp: return x.exp(places);
    case Fn::Sin: return x.sin(places);
    case Fn::Cos: return x.cos(places);
    case Fn::Tan: return x.tan(places);
    case Fn::Asin: return x.asin(places);
    case Fn::Acos: return x.acos(places);
    case Fn::Atan: return x.atan(places);
  }
  // Each enumerator returns above; this gives the function a value on the path that follows the
  // switch.
  return MAPM();
}

// The number of places counts digits after the leading significant digit, wherever the decimal
// point is. At 30 places the expected values have 31 significant digits: sqrt(2) shows 30 after
// the point, but sin(1) = 0.84... shows 31.
struct FunctionCase {
  Fn f;
  const char* x;
  int places;
  const char* expected;
};

// The last rows sit where the input's own rounding would show: next to ±1
// for acos, next to π for sin and π/2 for tan, next to 1 for log.
const FunctionCase referenceCases[] = {
    {Fn::Sqrt, "2", 30, "1.414213562373095048801688724210"},
    {Fn::Sqrt, "2", 50, "1.41421356237309504880168872420969807856967187537695"},
    {Fn::Log, "10", 30, "2.302585092994045684017991454684"},
    {Fn::Log, "10", 50, "2.30258509299404568401799145468436420760110148862877"},
    {Fn::Exp, "1", 30, "2.718281828459045235360287471353"},
    {Fn::Exp, "1", 50, "2.71828182845904523536028747135266249775724709369996"},
    {Fn::Sin, "1", 30, "0.8414709848078965066525023216303"},
    {Fn::Sin, "1", 50, "0.841470984807896506652502321630298999622563060798371"},
    {Fn::Atan, "1", 30, "0.7853981633974483096156608458199"},
    {Fn::Atan, "1", 50, "0.785398163397448309615660845819875721049292349843776"},
    {Fn::Cos, "1", 30, "0.5403023058681397174009366074430"},
    {Fn::Tan, "1", 30, "1.557407724654902230506974807458"},
    {Fn::Asin, "0.5", 30, "0.5235987755982988730771072305466"},
    {Fn::Acos, "0.5", 30, "1.047197551196597746154214461093"},
    {Fn::Log10, "2", 30, "0.3010299956639811952137388947245"},
    {Fn::Exp, "-1", 30, "0.3678794411714423215955237701615"},
    {Fn::Exp, "1000", 30, "1.970071114017046993888879352243E+434"},
    {Fn::Log, "0.001", 30, "-6.907755278982137052053974364053"},
    {Fn::Sqrt, "10", 50, "3.16227766016837933199889354443271853371955513932522"},
    {Fn::Sin, "10000000000000000000000", 30, "-0.8522008497671888017727058937530"},
    {Fn::Atan, "1E40", 38, "1.57079632679489661923132169163975144210"},
    {Fn::Log, "1E-300", 30, "-690.7755278982137052053974364053"},
    {Fn::Acos, "0.99999999999999999999999999999999999999", 38, "1.41421356237309504880168872420969807857E-19"},
    {Fn::Sin, "3.14159265358979323846264338327950288", 35, "4.19716939937510582097494459230781641E-36"},
    {Fn::Log, "1.0000000000000000000000000000000000001", 38, "9.99999999999999999999999999999999999950E-38"},
    {Fn::Tan, "1.5707963267948966192313216916397514420985846996875529", 51, "9.535186094047962445423747231642616057475445869964384E+52"},
    {Fn::Log10, "0.5", 30, "-0.3010299956639811952137388947245"},
    {Fn::Asin, "-0.99", 30, "-1.429256853470469400485532334665"},
};

TEST(MAPMFunctions, AgreeWithTheReferenceInEveryDigit) {
  for (const FunctionCase& c : referenceCases) {
    SCOPED_TRACE(std::string(c.x) + " at " + std::to_string(c.places));
    const MAPM r = apply(c.f, MAPM(c.x), c.places);
    // Demands equality in the last digit as well; there is no tolerance, so a result rounded the
    // wrong way fails.
    EXPECT_EQ(r, MAPM(c.expected));
  }
}

TEST(MAPMFunctions, DefaultPrecisionFollowsTheOperand) {
  // A short operand gets 30 places, as if 30 had been passed.
  EXPECT_EQ(MAPM(2).sqrt(), MAPM("1.414213562373095048801688724210"));
  // 50 digits: the default is then 50 places.
  const MAPM x("1.2345678901234567890123456789012345678901234567891");
  EXPECT_EQ(x.sqrt(), MAPM("1.11111110611111109936111105818611081081548420009845"));
  EXPECT_EQ(MAPM(1).exp(), MAPM("2.718281828459045235360287471353"));
}

// Iterative methods tend to end in ...999 or ...001, but these arguments have exact answers that
// must come out without such a tail. The 1e-31 row is the exception: its exponent is odd, so the
// root is sqrt(10) * 1e-16 and not a power of ten.
TEST(MAPMFunctions, ExactResultsAreExact) {
  const struct {
    Fn f;
    const char* x;
    const char* expected;
  } cases[] = {
      {Fn::Sqrt, "4", "2"},      {Fn::Sqrt, "0.25", "0.5"}, {Fn::Sqrt, "1e-30", "1e-15"}, {Fn::Sqrt, "1e-31", "3.162277660168379331998893544433e-16"},
      {Fn::Sqrt, "152415787532388367501905199875019052100", "12345678901234567890"},
      {Fn::Exp, "0", "1"},       {Fn::Log, "1", "0"},       {Fn::Log10, "1000", "3"},   {Fn::Log10, "0.01", "-2"},
      {Fn::Sin, "0", "0"},       {Fn::Cos, "0", "1"},       {Fn::Tan, "0", "0"},        {Fn::Atan, "0", "0"},
      {Fn::Asin, "0", "0"},      {Fn::Acos, "1", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(apply(c.f, MAPM(c.x), 30), MAPM(c.expected));
  }
  EXPECT_EQ(MAPM(1).asin(30), MAPM::halfPi().round(30));
  EXPECT_EQ(MAPM(0).acos(30), MAPM::halfPi().round(30));
  // Pi is doubled before rounding. Rounding half of pi first and then doubling it would also
  // double the rounding error.
  EXPECT_EQ(MAPM(-1).acos(30), (MAPM::halfPi() * 2).round(30));
}

TEST(MAPMFunctions, SquareRootRoundsAnExactTieAwayFromZero) {
  // (1 + 5e-31)^2 has the root 1.000…0005, a tie at 31 digits.
  const MAPM t("1.0000000000000000000000000000005");
  // The digit after the 30th place is exactly 5 with nothing behind it, so the result moves up to
  // 1 + 1e-30.
  EXPECT_EQ((t * t).sqrt(30), MAPM("1.000000000000000000000000000001"));
  // The exact square ends at 1e-62 and has 63 significant digits. The default precision follows
  // that length, which is enough to give back t itself.
  EXPECT_EQ((t * t).sqrt(), t);
}

// No error is raised and the result is plain zero. A caller that has to tell this from a true
// zero, such as log(1), must check the argument first.
TEST(MAPMFunctions, OutsideTheDomainGiveZero) {
  EXPECT_EQ(MAPM(-4).sqrt().sign(), 0);
  EXPECT_EQ(MAPM(0).log().sign(), 0);
  EXPECT_EQ(MAPM(-1).log().sign(), 0);
  EXPECT_EQ(MAPM(-1).log10().sign(), 0);
  EXPECT_EQ(MAPM(2).asin().sign(), 0);
  EXPECT_EQ(MAPM("-1.5").acos().sign(), 0);
}

TEST(MAPMFunctions, ExponentialsStopAtTheLimit) {
  const long long limit = MAPM::powerExponentLimit;
  // e^10000000 would have an exponent above four million. Instead of computing it, the result is
  // held one step beyond the limit, so the exponent alone shows that the limit was hit.
  EXPECT_EQ(MAPM(10000000).exp().exponent(), limit + 1);
  EXPECT_EQ(MAPM(-10000000).exp().exponent(), -limit - 1);
  // The smallest results stay positive and do not become zero, as e^x is never zero.
  EXPECT_EQ(MAPM(-10000000).exp().sign(), 1);
  EXPECT_EQ(MAPM("1e500").exp().exponent(), limit + 1);
  // Either side of the limit: 2302590 / ln 10 is about 1000002 and is held, while 2302580 / ln 10
  // is about 999997.8 and is computed, with 999997 as its exponent.
  EXPECT_EQ(MAPM(2302590).exp().exponent(), limit + 1);
  EXPECT_EQ(MAPM(2302580).exp().exponent(), 999997);
  // Huge and tiny arguments elsewhere still compute.
  EXPECT_EQ(MAPM("1e-400").sin(30), MAPM("1e-400"));
  EXPECT_EQ(MAPM("1e-400").cos(30), MAPM(1));
  EXPECT_EQ(MAPM("1e400").atan(30), MAPM::halfPi().round(30));
  // The logarithm of 1e400 is 400 * ln 10 = 921.034..., so a huge argument is no obstacle by
  // itself.
  EXPECT_EQ(MAPM("1e400").log(30), MAPM("921.0340371976182736071965818737"));
}

}  // namespace
