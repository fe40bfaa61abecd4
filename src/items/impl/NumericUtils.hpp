// Helpers shared by the numeric value classes: operation dispatch, rounding,
// and the special-value tables of doubles and floats.
#pragma once

#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/utils/MAPM.hpp>

#include <utility>

class DynamicContext;

/// The downcast of a cast's result to a number (every numeric cast yields one).
inline Numeric::Ptr asNumeric(const AnyAtomicType::Ptr& value) {
  return Numeric::Ptr(static_cast<const Numeric*>(value.get()));
}

enum class NumericOperation { Add, Subtract, Multiply, Divide, Mod };

/// a `op` b through the virtual operations, so that `a`'s kind decides.
Numeric::Ptr applyOperation(NumericOperation op, const Numeric::Ptr& a, const Numeric::Ptr& b,
                            const DynamicContext* context);

/// 0.5, for rounding.
const MAPM& numericHalf();

/// value rounded to `precision` fraction digits, halves to even, by scaling
/// with 10^precision; the caller keeps the precision within the value's digits.
MAPM roundHalfToEvenAt(const MAPM& value, const MAPM& precision);

/// One side of a double or float operation.
struct FloatOperand {
  Numeric::State state;
  const MAPM& value;

  explicit FloatOperand(const Numeric& n) : state(n.getState()), value(n.asMAPM()) {}
  bool isNaN() const { return state == Numeric::NaN; }
  bool isFinite() const { return state == Numeric::NEG_NUM || state == Numeric::NUM; }
  bool isZero() const { return isFinite() && value.sign() == 0; }
  /// Negative zero and −INF included.
  bool isNegative() const { return state == Numeric::NEG_INF || state == Numeric::NEG_NUM; }
  /// Positive zero and INF included.
  bool isPositive() const { return state == Numeric::NUM || state == Numeric::INF; }
};

/// What a double or float operation yields: an operand unchanged, the left
/// operand cast to its primitive type, a fixed special value, or a number
/// (zero here is +0) that the value class limits to its range.
struct FloatResult {
  enum Kind { Left, Right, LeftAsPrimitive, NegInf, PosInf, NotANumber, NegZero, Number };
  Kind kind;
  MAPM value;

  // Implicit, so that the tables read as lists of results.
  FloatResult(Kind k) : kind(k) {}
  FloatResult(MAPM v) : kind(Number), value(std::move(v)) {}
};

FloatResult floatBinary(NumericOperation op, const FloatOperand& x, const FloatOperand& y);
/// IEEE 754 `pow`.
FloatResult floatPower(const FloatOperand& x, const FloatOperand& y);

enum class FloatFunction { Floor, Ceiling, Round, Invert, Abs, Sqrt, Sin, Cos, Tan, Asin, Acos, Atan, Log, Exp };
FloatResult floatFunction(FloatFunction f, const FloatOperand& x);
/// x rounded to `precision` (a double or float operand) fraction digits, halves to even.
FloatResult floatRoundHalfToEven(const FloatOperand& x, const FloatOperand& precision);

/// Turns a result into a value of the kind of `self` (an `ATFloatingImpl`).
template <class Self>
Numeric::Ptr finishFloat(const Self& self, const FloatResult& result, const Numeric::Ptr& right,
                         const DynamicContext* context) {
  switch (result.kind) {
    case FloatResult::Left:
      return Numeric::Ptr(&self);
    case FloatResult::Right:
      return right;
    case FloatResult::LeftAsPrimitive:
      return asNumeric(self.castAs(self.getPrimitiveTypeIndex(), context));
    case FloatResult::NegInf:
      return self.negInfinity(context);
    case FloatResult::PosInf:
      return self.infinity(context);
    case FloatResult::NotANumber:
      return self.notANumber(context);
    case FloatResult::NegZero:
      return self.negZero(context);
    case FloatResult::Number:
      return self.newValue(result.value, context);
  }
  VANTOR_UNREACHABLE(u"finishFloat of an unknown result");
}
