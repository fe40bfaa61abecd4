// The implementation shared by the double and float value classes.
#pragma once

#include <vantor/events/AnyAtomicTypeEnums.hpp>
#include <vantor/items/Numeric.hpp>

/// A double or float (`Kind`): an exact number kept inside the kind's range,
/// so that overflow gives ±INF and underflow a zero of the same sign, or
/// −INF, INF or NaN. `Interface` is `ATDoubleOrDerived` or
/// `ATFloatOrDerived` and `Self` the final class, which names the precision
/// setting. The type URI and name are not owned (pooled or static).
///
/// Computed results are new values of the kind; where an operand decides the
/// result alone it comes back unchanged, with its own type. A float operation
/// with a double operand computes as a double; other operands are cast to
/// this value's kind first. No operation raises.
template <class Interface, class Self, AnyAtomicTypeEnums::AtomicObjectType Kind>
class ATFloatingImpl : public Interface {
public:
  typedef AnyAtomicTypeEnums::AtomicObjectType AtomicObjectType;

  ~ATFloatingImpl() override;

  const XMLCh* getTypeURI() const override { return typeURI_; }
  const XMLCh* getTypeName() const override { return typeName_; }
  const XMLCh* getPrimitiveTypeName() const override;
  AtomicObjectType getPrimitiveTypeIndex() const override { return Kind; }
  /// At `Self::g_nSignificantDigits`.
  const XMLCh* asString(const DynamicContext* context) const override;

  AnyAtomicType::Ptr promoteTypeIfApplicable(AtomicObjectType typeIndex, const DynamicContext* context) const override;
  Numeric::Ptr add(const Numeric::Ptr& other, const DynamicContext* context) const override;
  Numeric::Ptr subtract(const Numeric::Ptr& other, const DynamicContext* context) const override;
  Numeric::Ptr multiply(const Numeric::Ptr& other, const DynamicContext* context) const override;
  Numeric::Ptr divide(const Numeric::Ptr& other, const DynamicContext* context) const override;
  Numeric::Ptr mod(const Numeric::Ptr& other, const DynamicContext* context) const override;
  Numeric::Ptr floor(const DynamicContext* context) const override;
  Numeric::Ptr ceiling(const DynamicContext* context) const override;
  Numeric::Ptr round(const DynamicContext* context) const override;
  /// Precisions at or beyond the value's fraction digits give the value
  /// itself (as the kind), very negative ones +0; a zero result is +0.
  Numeric::Ptr roundHalfToEven(const Numeric::Ptr& precision, const DynamicContext* context) const override;
  Numeric::Ptr invert(const DynamicContext* context) const override;
  Numeric::Ptr abs(const DynamicContext* context) const override;
  /// Negative zero keeps its sign through sqrt, sin, tan, asin and atan; the
  /// logarithm of either zero is −INF.
  Numeric::Ptr sqrt(const DynamicContext* context) const override;
  Numeric::Ptr sin(const DynamicContext* context) const override;
  Numeric::Ptr cos(const DynamicContext* context) const override;
  Numeric::Ptr tan(const DynamicContext* context) const override;
  Numeric::Ptr asin(const DynamicContext* context) const override;
  Numeric::Ptr acos(const DynamicContext* context) const override;
  Numeric::Ptr atan(const DynamicContext* context) const override;
  Numeric::Ptr log(const DynamicContext* context) const override;
  Numeric::Ptr exp(const DynamicContext* context) const override;
  /// IEEE 754 `pow`: x^±0 = 1 and 1^y = 1 even for NaN; 0^y for y < 0 is
  /// INF (−INF for −0 and an odd integer y); a negative base with a
  /// non-integer exponent is NaN.
  Numeric::Ptr power(const Numeric::Ptr& other, const DynamicContext* context) const override;

  /// Both zeros.
  bool isZero() const override;
  /// Negative zero and −INF included.
  bool isNegative() const override;
  /// Positive zero and INF included.
  bool isPositive() const override;
  bool isNaN() const override;
  bool isInfinite() const override;
  const MAPM& asMAPM() const override { return value_; }
  Numeric::State getState() const override { return state_; }

  /// The fixed results, made from their texts through the context's item factory.
  Numeric::Ptr infinity(const DynamicContext* context) const;
  Numeric::Ptr negInfinity(const DynamicContext* context) const;
  Numeric::Ptr notANumber(const DynamicContext* context) const;
  Numeric::Ptr negZero(const DynamicContext* context) const;
  /// A new value of the kind (of its primitive type), within the kind's range.
  Numeric::Ptr newValue(const MAPM& value, const DynamicContext* context) const;

  /// The lexical reader (no limits): surrounding whitespace is ignored; a
  /// text outside the lexical space gives NaN, except exactly "-INF" and
  /// "INF". Negative zero keeps its sign. The value is 0 for the special states.
  static MAPM readText(const XMLCh* value, Numeric::State& state);
  /// Applies the kind's range to a state and value pair.
  static void limit(Numeric::State& state, MAPM& value);

protected:
  /// State from the sign of `value` (a zero is +0), then the kind's limits.
  ATFloatingImpl(const XMLCh* typeURI, const XMLCh* typeName, const MAPM& value);
  /// State and value from the text, then the kind's limits.
  ATFloatingImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value);

private:
  Numeric::Ptr fixed(const XMLCh* text, const DynamicContext* context) const;

  MAPM value_;
  const XMLCh* typeName_;
  const XMLCh* typeURI_;
  Numeric::State state_;
};
