// The special-value tables of doubles and floats, and the rounding shared by all numbers.
#include "items/impl/NumericUtils.hpp"

#include <vantor/exceptions/XQException.hpp>

// Computes numeric results on MAPM numbers, with tables deciding the cases MAPM cannot express:
// NaN, the infinities and the sign of zero. The float functions take operands as state plus value
// and return a FloatResult, which finishFloat turns into a value of the operand's own class. They
// sort out NaN first, then infinities, then finite numbers, and the inner helpers depend on that
// order because they read the value without testing the state again. The constant one half is
// built once and shared by the rounding code.
const MAPM& numericHalf() {
  static const MAPM half("0.5");
  return half;
}

Numeric::Ptr applyOperation(NumericOperation op, const Numeric::Ptr& a, const Numeric::Ptr& b,
                            const DynamicContext* context) {
  switch (op) {
    case NumericOperation::Add:
      return a->add(b, context);
    case NumericOperation::Subtract:
      return a->subtract(b, context);
    case NumericOperation::Multiply:
      return a->multiply(b, context);
    case NumericOperation::Divide:
      return a->divide(b, context);
    case NumericOperation::Mod:
      return a->mod(b, context);
  }
  VANTOR_UNREACHABLE(u"applyOperation of an unknown operation");
}

// Adds one half and takes the floor, then corrects ties that landed on an odd number. With
// precision 0, 2.5 becomes 3 and is corrected to 2, while 3.5 becomes 4 and stays. A negative
// precision rounds before the decimal point: 250 at -2 scales to 2.5 and gives 200.
MAPM roundHalfToEvenAt(const MAPM& value, const MAPM& precision) {
  const MAPM scale = MAPM(10).pow(precision);
  const MAPM scaled = value * scale;
  const bool tie = scaled - numericHalf() == scaled.floor();
  MAPM rounded = (scaled + numericHalf()).floor();
  // Stepping down is right for negative ties too, as the floor above moved them up: -3.5 becomes
  // -3, then -4.
  if (tie && rounded.is_odd()) rounded -= MAPM(1);
  return rounded / scale;
}

namespace {

using R = FloatResult;

// A zero result with the sign of `negative`.
R signedZero(bool negative) {
  // MAPM's zero has no sign, so negative zero needs a result kind of its own.
  return negative ? R(R::NegZero) : R(MAPM());
}

// Whether exactly one of the two is negative (each zero has a sign).
bool signsDiffer(const FloatOperand& x, const FloatOperand& y) {
  return (x.isNegative() && y.isPositive()) || (x.isPositive() && y.isNegative());
}

R add(const FloatOperand& x, const FloatOperand& y) {
  if (x.state == Numeric::NEG_INF) return y.state == Numeric::INF ? R(R::NotANumber) : R(R::NegInf);
  if (x.state == Numeric::INF) return y.state == Numeric::NEG_INF ? R(R::NotANumber) : R(R::PosInf);
  if (y.state == Numeric::NEG_INF) return R::NegInf;
  if (y.state == Numeric::INF) return R::PosInf;
  // Zeros of the same sign keep it, so -0 + -0 is -0; zeros of opposite sign add up to +0.
  if (x.isZero() && y.isZero()) return x.state == y.state ? R(R::Left) : R(MAPM());
  if (x.isZero()) return R::Right;
  if (y.isZero()) return R::Left;
  return R(x.value + y.value);
}

R subtract(const FloatOperand& x, const FloatOperand& y) {
  if (x.state == Numeric::NEG_INF) return y.state == Numeric::NEG_INF ? R(R::NotANumber) : R(R::NegInf);
  if (x.state == Numeric::INF) return y.state == Numeric::INF ? R(R::NotANumber) : R(R::PosInf);
  if (y.state == Numeric::NEG_INF) return R::PosInf;
  if (y.state == Numeric::INF) return R::NegInf;
  // Of the four sign combinations only -0 minus +0 gives -0.
  if (x.isZero() && y.isZero()) return signedZero(x.isNegative() && y.isPositive());
  return R(x.value - y.value);
}

R multiply(const FloatOperand& x, const FloatOperand& y) {
  if (!x.isFinite() || !y.isFinite()) {
    // Infinity times zero has no value; with zero excluded, the signs alone decide which infinity
    // results.
    if (x.isZero() || y.isZero()) return R::NotANumber;
    return signsDiffer(x, y) ? R(R::NegInf) : R(R::PosInf);
  }
  // The sign is taken from the operands because the product of the values would lose it: -0 times
  // 5 is -0.
  if (x.isZero() || y.isZero()) return signedZero(signsDiffer(x, y));
  return R(x.value * y.value);
}

R divide(const FloatOperand& x, const FloatOperand& y) {
  if (!x.isFinite()) {
    if (!y.isFinite()) return R::NotANumber;
    return signsDiffer(x, y) ? R(R::NegInf) : R(R::PosInf);
  }
  // A finite number over an infinity is a signed zero, for example 5 / -INF is -0.
  if (!y.isFinite()) return signedZero(signsDiffer(x, y));
  // Must come before the division of the values. The sign of the zero divisor counts: 1 / -0 is
  // -INF.
  if (y.isZero()) {
    if (x.isZero()) return R::NotANumber;
    return signsDiffer(x, y) ? R(R::NegInf) : R(R::PosInf);
  }
  if (x.isZero()) return signedZero(signsDiffer(x, y));
  return R(x.value / y.value);
}

R mod(const FloatOperand& x, const FloatOperand& y) {
  if (!x.isFinite() || y.isZero()) return R::NotANumber;
  if (!y.isFinite() || x.isZero()) return R::LeftAsPrimitive;
  MAPM remainder = x.value.rem(y.value);
  // A zero remainder takes the dividend's sign, so -6 mod 3 is -0.
  if (remainder.sign() == 0 && x.isNegative()) return R::NegZero;
  return R(std::move(remainder));
}

}  // namespace

FloatResult floatBinary(NumericOperation op, const FloatOperand& x, const FloatOperand& y) {
  // Handling NaN here lets the five tables ignore it; when both operands are NaN the left one is
  // returned.
  if (x.isNaN()) return R::Left;
  if (y.isNaN()) return R::Right;
  switch (op) {
    case NumericOperation::Add:
      return add(x, y);
    case NumericOperation::Subtract:
      return subtract(x, y);
    case NumericOperation::Multiply:
      return multiply(x, y);
    case NumericOperation::Divide:
      return divide(x, y);
    case NumericOperation::Mod:
      return mod(x, y);
  }
  VANTOR_UNREACHABLE(u"floatBinary of an unknown operation");
}

namespace {

bool isOddInteger(const FloatOperand& y) {
  return y.isFinite() && y.value.is_integer() && y.value.is_odd();
}

// x^±INF for finite x other than ±1 and 0.
R powerInfinite(const FloatOperand& x, bool positiveInfinity) {
  // Only the magnitude matters: 2^INF and 0.5^-INF are INF, 0.5^INF and 2^-INF are 0, and -1 gives
  // 1 for either infinity.
  const int magnitude = x.value.abs().compare(MAPM(1));
  if (magnitude == 0) return R(MAPM(1));
  return (magnitude < 0) == positiveInfinity ? R(MAPM()) : R(R::PosInf);
}

// ±0 and ±INF as bases.
R powerOfZeroOrInfinity(const FloatOperand& x, const FloatOperand& y) {
  const bool oddInteger = isOddInteger(y);
  const bool negativeBase = x.isNegative() && oddInteger;
  // The result is infinite for a zero base with a negative exponent or an infinite base with a
  // positive one. The base's minus sign survives only an odd integer exponent: (-0)^-3 is -INF,
  // (-INF)^-3 is -0 and (-INF)^2 is INF.
  const bool large = x.isZero() == (y.isNegative());
  if (large) return negativeBase ? R(R::NegInf) : R(R::PosInf);
  return signedZero(negativeBase);
}

}  // namespace

FloatResult floatPower(const FloatOperand& x, const FloatOperand& y) {
  // This test and the next precede the NaN tests because a zero exponent, or a base of 1, gives 1
  // even when the other operand is NaN.
  if (y.isZero()) return R(MAPM(1));
  if (x.state == Numeric::NUM && x.value == MAPM(1)) return R(MAPM(1));
  if (x.isNaN()) return R::Left;
  if (y.isNaN()) return R::Right;
  if (x.isZero() || !x.isFinite()) return powerOfZeroOrInfinity(x, y);
  if (!y.isFinite()) return powerInfinite(x, y.state == Numeric::INF);
  // A negative base has no real power for a fractional exponent, so this must be caught before pow
  // is called.
  if (x.isNegative() && !y.value.is_integer()) return R::NotANumber;
  return R(x.value.pow(y.value));
}

namespace {

R floor(const FloatOperand& x) {
  // The floor of the bare value would turn -0 into +0.
  if (x.state == Numeric::NEG_NUM && x.value.sign() == 0) return R::Left;
  return R(x.value.floor());
}

R ceiling(const FloatOperand& x) {
  // Covers everything above -1 up to and including -0, so -0.5 gives -0, while -1 itself goes
  // through ceil.
  if (x.isNegative() && x.value > MAPM(-1)) return R::NegZero;
  return R(x.value.ceil());
}

R round(const FloatOperand& x) {
  // Ties go towards positive infinity: 2.5 gives 3 and -2.5 gives -2. From -0.5 up to -0 the
  // result is zero and must keep its minus sign.
  if (x.isNegative() && x.value >= -numericHalf()) return R::NegZero;
  return R((x.value + numericHalf()).floor());
}

R invert(const FloatOperand& x) {
  // Negating a MAPM zero changes nothing, so the sign is flipped through the result kind.
  if (x.isZero()) return signedZero(x.isPositive());
  return R(-x.value);
}

R abs(const FloatOperand& x) {
  // Negative zero counts as negative here and comes out as +0.
  if (x.isNegative()) return R(x.value.abs());
  return R::Left;
}

// Negative zero keeps its sign through the odd functions and the root.
R function(FloatFunction f, const FloatOperand& x) {
  const bool negativeZero = x.isZero() && x.isNegative();
  switch (f) {
    case FloatFunction::Sqrt:
      if (negativeZero) return R::Left;
      return x.value.sign() < 0 ? R(R::NotANumber) : R(x.value.sqrt());
    case FloatFunction::Sin:
      return negativeZero ? R(R::Left) : R(x.value.sin());
    case FloatFunction::Cos:
      return R(x.value.cos());
    case FloatFunction::Tan:
      return negativeZero ? R(R::Left) : R(x.value.tan());
    case FloatFunction::Asin:
      if (x.value.abs() > MAPM(1)) return R::NotANumber;
      return negativeZero ? R(R::Left) : R(x.value.asin());
    case FloatFunction::Acos:
      return x.value.abs() > MAPM(1) ? R(R::NotANumber) : R(x.value.acos());
    case FloatFunction::Atan:
      return negativeZero ? R(R::Left) : R(x.value.atan());
    case FloatFunction::Log:
      // Tested before the sign so that both zeros give -INF and never reach MAPM's logarithm.
      if (x.isZero()) return R::NegInf;
      return x.value.sign() < 0 ? R(R::NotANumber) : R(x.value.log());
    case FloatFunction::Exp:
      return R(x.value.exp());
    case FloatFunction::Floor:
      return floor(x);
    case FloatFunction::Ceiling:
      return ceiling(x);
    case FloatFunction::Round:
      return round(x);
    case FloatFunction::Invert:
      return invert(x);
    case FloatFunction::Abs:
      return abs(x);
  }
  VANTOR_UNREACHABLE(u"floatFunction of an unknown function");
}

// The infinities: what each function makes of −INF and INF.
R ofInfinity(FloatFunction f, bool positive) {
  switch (f) {
    case FloatFunction::Floor:
    case FloatFunction::Ceiling:
    case FloatFunction::Round:
      return R::Left;
    case FloatFunction::Invert:
      return positive ? R(R::NegInf) : R(R::PosInf);
    case FloatFunction::Abs:
      return positive ? R(R::Left) : R(R::PosInf);
    case FloatFunction::Sqrt:
    case FloatFunction::Log:
      return positive ? R(R::Left) : R(R::NotANumber);
    case FloatFunction::Sin:
    case FloatFunction::Cos:
    case FloatFunction::Tan:
    case FloatFunction::Asin:
    case FloatFunction::Acos:
      return R::NotANumber;
    case FloatFunction::Atan:
      return R(positive ? MAPM::halfPi() : -MAPM::halfPi());
    case FloatFunction::Exp:
      return positive ? R(R::Left) : R(MAPM());
  }
  VANTOR_UNREACHABLE(u"floatFunction of an unknown function");
}

}  // namespace

FloatResult floatFunction(FloatFunction f, const FloatOperand& x) {
  if (x.isNaN()) return R::Left;
  if (!x.isFinite()) return ofInfinity(f, x.state == Numeric::INF);
  return function(f, x);
}

FloatResult floatRoundHalfToEven(const FloatOperand& x, const FloatOperand& precision) {
  if (!x.isFinite() || (x.isZero() && x.isNegative())) return R::Left;
  // An infinite precision keeps every digit; NaN says nothing either.
  if (precision.isNaN() || precision.state == Numeric::INF) return R(x.value);
  if (precision.state == Numeric::NEG_INF) return R(MAPM());
  const MAPM& p = precision.value;
  // Counts the digits after the decimal point: 123.45 has five significant digits and exponent 2,
  // so 5 - 1 - 2 = 2. Whole numbers are held at 0.
  const long long fractionDigits = std::max(x.value.significant_digits() - 1 - x.value.exponent(), 0LL);
  if (p >= MAPM(fractionDigits)) return R(x.value);
  // Too coarse a precision gives zero without computing a huge power of ten. For 123.45 the limit
  // is -4; at -3 rounding is still needed, since 999 would become 1000.
  if (p <= MAPM(-(x.value.exponent() + 2))) return R(MAPM());
  return R(roundHalfToEvenAt(x.value, p));
}
