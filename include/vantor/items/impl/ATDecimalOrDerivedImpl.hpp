// xs:decimal values, the integers and every other type derived from xs:decimal.
#pragma once

#include <vantor/items/ATDecimalOrDerived.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

/// An exact decimal carrying its own type's URI and name (not owned: pooled
/// or static). Sums, differences, products, remainders, rounding and negation
/// are xs:integer when the type is xs:integer or derives from it, else
/// xs:decimal; quotients, powers and the mathematical functions are
/// xs:decimal. Division and modulus by zero raise FOAR0001.
class ATDecimalOrDerivedImpl : public ATDecimalOrDerived {
public:
  /// Digits after the point in the canonical text: 50, or 18 without extended precision.
  static int g_nSignificantDigits;

  /// Reads `value` (surrounding whitespace allowed); a text outside the
  /// lexical space raises `XPath2TypeCastException` (FORG0001).
  ATDecimalOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value, const StaticContext* context);
  ATDecimalOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const MAPM& value, const StaticContext* context);
  /// Whether a type is xs:integer or derives from it, when the caller knows.
  enum class Kind : bool { Decimal, Integer };
  /// A value of a type whose kind the caller knows, as the factory's results
  /// are: made without a question to the type hierarchy, inline.
  ATDecimalOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const MAPM& value, Kind kind)
    : isInteger_(kind == Kind::Integer), value_(value), typeName_(typeName), typeURI_(typeURI) {}
  /// An xs:integer.
  explicit ATDecimalOrDerivedImpl(int value);
  ~ATDecimalOrDerivedImpl() override = default;

  /// The value of a decimal text, as `setDecimal` reads it.
  static MAPM parseDecimal(const XMLCh* value);
  static const XMLCh* getPrimitiveName() { return XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_DECIMAL; }
  static AtomicObjectType getTypeIndex() { return AOT_DECIMAL; }

  const XMLCh* getTypeURI() const override { return typeURI_; }
  const XMLCh* getTypeName() const override { return typeName_; }
  const XMLCh* getPrimitiveTypeName() const override { return getPrimitiveName(); }
  AtomicObjectType getPrimitiveTypeIndex() const override { return getTypeIndex(); }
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
  Numeric::Ptr roundHalfToEven(const Numeric::Ptr& precision, const DynamicContext* context) const override;
  Numeric::Ptr invert(const DynamicContext* context) const override;
  Numeric::Ptr abs(const DynamicContext* context) const override;
  /// The mathematical functions give 0 outside their domain. A result beyond
  /// the number class's exponent range raises FOAR0002; one too close to
  /// zero to hold is 0. A zero base to a negative power raises FOAR0001.
  Numeric::Ptr sqrt(const DynamicContext* context) const override;
  Numeric::Ptr sin(const DynamicContext* context) const override;
  Numeric::Ptr cos(const DynamicContext* context) const override;
  Numeric::Ptr tan(const DynamicContext* context) const override;
  Numeric::Ptr asin(const DynamicContext* context) const override;
  Numeric::Ptr acos(const DynamicContext* context) const override;
  Numeric::Ptr atan(const DynamicContext* context) const override;
  Numeric::Ptr log(const DynamicContext* context) const override;
  Numeric::Ptr exp(const DynamicContext* context) const override;
  Numeric::Ptr power(const Numeric::Ptr& other, const DynamicContext* context) const override;

  /// Zero is neither positive nor negative.
  bool isZero() const override;
  bool isPositive() const override;
  bool isNegative() const override;
  const MAPM& asMAPM() const override { return value_; }
  State getState() const override;
  int treatAsCodepoint(const DynamicContext* context) const override;

private:
  friend struct DecimalArithmetic;

  void setDecimal(const XMLCh* value);
  /// An xs:integer when this value's type is an integer type, else an xs:decimal.
  Numeric::Ptr typedResult(const MAPM& value, const DynamicContext* context) const;

  bool isInteger_;
  MAPM value_;
  const XMLCh* typeName_;
  const XMLCh* typeURI_;
};
