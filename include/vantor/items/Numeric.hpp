// The base of the three numeric kinds: decimals, doubles and floats.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/ItemText.hpp>
#include <vantor/utils/MAPM.hpp>

#include <cstddef>

class StaticContext;

/// A number held as an exact `MAPM` value plus a `State`. Doubles and floats
/// are not binary floating-point numbers: they are exact values kept inside
/// the double or float range, their infinities, NaN and negative zero carried
/// by the state. Operations return new values (or an operand unchanged) made
/// through the context's item factory. A value's own canonical text is kept
/// with it and lives as long as it does; the texts of the static functions
/// are pooled in the context's memory manager; either may be one of the
/// fixed texts below. The caller never owns them.
class Numeric : public AnyAtomicType {
public:
  typedef RefCountPointer<const Numeric> Ptr;

  /// The order of the enumerators is the order `compare` gives.
  enum State {
    NEG_INF = 0,  ///< value 0
    NEG_NUM = 1,  ///< finite and negative; value 0 is negative zero
    NUM = 2,      ///< finite and not negative
    INF = 3,      ///< value 0
    NaN = 4       ///< value 0
  };

  /// "0", "-0", "-INF", "INF", "NAN" and "NaN".
  static const XMLCh PosZero_string[];
  static const XMLCh NegZero_string[];
  static const XMLCh NegINF_string[];
  static const XMLCh INF_string[];
  static const XMLCh NAN_string[];
  static const XMLCh NaN_string[];

  ~Numeric() override = default;

  bool isNumericValue() const override;
  /// Numeric equality with the limits of the wider kind applied to both
  /// sides; NaN equals nothing. A non-numeric `target` raises
  /// `IllegalArgumentException` (XPTY0004).
  bool equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const override;
  /// Casts to decimal, float, double and boolean; every other target by the
  /// canonical text. An infinity or NaN cast to decimal raises
  /// `IllegalArgumentException` (FOCA0002).
  AnyAtomicType::Ptr castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                    const XMLCh* targetTypeName, const DynamicContext* context) const override;

  /// This value promoted to the primitive `typeIndex` (itself when already of
  /// it), or null when no promotion applies.
  virtual AnyAtomicType::Ptr promoteTypeIfApplicable(AtomicObjectType typeIndex,
                                                     const DynamicContext* context) const = 0;
  /// As `equals`, with the same limits.
  virtual bool lessThan(const Numeric::Ptr& other, const DynamicContext* context) const;
  virtual bool greaterThan(const Numeric::Ptr& other, const DynamicContext* context) const;
  /// The total order −INF < negatives < ±0 < positives < INF < NaN (NaN equal
  /// to NaN), without limits or conversions.
  virtual int compare(const Numeric::Ptr& other, const DynamicContext* context) const;

  /// Operands of another kind are promoted first; decimal division and
  /// modulus by zero raise FOAR0001.
  virtual Numeric::Ptr add(const Numeric::Ptr& other, const DynamicContext* context) const = 0;
  virtual Numeric::Ptr subtract(const Numeric::Ptr& other, const DynamicContext* context) const = 0;
  virtual Numeric::Ptr multiply(const Numeric::Ptr& other, const DynamicContext* context) const = 0;
  virtual Numeric::Ptr divide(const Numeric::Ptr& other, const DynamicContext* context) const = 0;
  virtual Numeric::Ptr mod(const Numeric::Ptr& other, const DynamicContext* context) const = 0;
  virtual Numeric::Ptr floor(const DynamicContext* context) const = 0;
  virtual Numeric::Ptr ceiling(const DynamicContext* context) const = 0;
  /// Halves round upward: round(2.5) = 3, round(−2.5) = −2.
  virtual Numeric::Ptr round(const DynamicContext* context) const = 0;
  virtual Numeric::Ptr roundHalfToEven(const Numeric::Ptr& precision, const DynamicContext* context) const = 0;
  /// Unary minus.
  virtual Numeric::Ptr invert(const DynamicContext* context) const = 0;
  virtual Numeric::Ptr abs(const DynamicContext* context) const = 0;
  virtual Numeric::Ptr sqrt(const DynamicContext* context) const = 0;
  virtual Numeric::Ptr sin(const DynamicContext* context) const = 0;
  virtual Numeric::Ptr cos(const DynamicContext* context) const = 0;
  virtual Numeric::Ptr tan(const DynamicContext* context) const = 0;
  virtual Numeric::Ptr asin(const DynamicContext* context) const = 0;
  virtual Numeric::Ptr acos(const DynamicContext* context) const = 0;
  virtual Numeric::Ptr atan(const DynamicContext* context) const = 0;
  /// The natural logarithm.
  virtual Numeric::Ptr log(const DynamicContext* context) const = 0;
  virtual Numeric::Ptr exp(const DynamicContext* context) const = 0;
  virtual Numeric::Ptr power(const Numeric::Ptr& other, const DynamicContext* context) const = 0;

  virtual bool isZero() const = 0;
  virtual bool isPositive() const = 0;
  virtual bool isNegative() const = 0;
  virtual bool isNaN() const = 0;
  virtual bool isInfinite() const = 0;
  /// Whether the stored value has no fraction digits; the special values
  /// store 0 and answer true.
  virtual bool isInteger() const;
  /// The stored value (0 for the special values).
  virtual const MAPM& asMAPM() const = 0;
  /// ±infinity and a quiet NaN for the special values; negative zero gives +0.0.
  virtual double asDouble() const;
  /// Truncated toward zero; saturates at the 32-bit limits, and NaN gives 0.
  virtual int asInt() const;
  virtual State getState() const = 0;

  /// This value's canonical decimal text with `precision` fraction digits at
  /// most, kept with the value (pooled when asked at a second precision).
  const XMLCh* asDecimalString(int precision, const StaticContext* context) const;
  /// This value's canonical double text, within the double (or, for a float,
  /// the float) limits.
  const XMLCh* asDoubleString(int precision, const StaticContext* context) const;
  static const XMLCh* asDecimalString(const MAPM& value, int precision, const StaticContext* context);
  /// The text of `asDecimalString`, appended to `buffer` and pooled nowhere.
  static void appendDecimalString(const MAPM& value, int precision, XERCES_CPP_NAMESPACE::XMLBuffer& buffer);
  static const XMLCh* asDoubleString(State state, const MAPM& value, int precision, const StaticContext* context);

  /// Overflow becomes ±INF (value 0); underflow becomes a zero of the same
  /// sign. Only the finite states are touched.
  static void checkFloatLimits(State& state, MAPM& value);
  static void checkDoubleLimits(State& state, MAPM& value);

private:
  /// `text` kept with the value for `tag`, or pooled when a text is kept already.
  const XMLCh* keepText(const char* text, std::size_t length, int tag, const StaticContext* context) const;

  mutable ItemText text_;
};
