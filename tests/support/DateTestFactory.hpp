// An item factory for unit tests of the date, time and duration values,
// until the real item factory is at hand: it builds those values itself and
// numbers and strings as small test values with their canonical texts.
#pragma once

#include "support/TestConfiguration.hpp"

#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/ATDoubleOrDerived.hpp>
#include <vantor/items/ATFloatOrDerived.hpp>

namespace vt {

/// A number of one of the three kinds (decimal, float or double), with its
/// XML Schema type name. Its text is the canonical one at the initial
/// precision settings (decimals with up to 50 fraction digits, doubles and
/// floats with 25 digits). It multiplies, divides and rounds as the numeric
/// classes do, promoting to the wider kind (decimal < float < double): exact
/// for decimals (division at max(30, digits) places, a zero divisor raising
/// FOAR0001), with infinities, NaN and the range limits for the other two.
/// Every other operation raises an internal error.
template <class Kind>
class TestNumber : public Kind {
public:
  TestNumber(AnyAtomicType::AtomicObjectType kind, const XMLCh* typeName, Numeric::State state, const MAPM& value);

  const XMLCh* asString(const DynamicContext* context) const override;
  const XMLCh* getTypeURI() const override;
  const XMLCh* getTypeName() const override { return typeName_; }
  const XMLCh* getPrimitiveTypeName() const override;
  AnyAtomicType::AtomicObjectType getPrimitiveTypeIndex() const override { return kind_; }

  AnyAtomicType::Ptr promoteTypeIfApplicable(AnyAtomicType::AtomicObjectType typeIndex,
                                             const DynamicContext* context) const override;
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
  bool isZero() const override { return (state_ == Numeric::NUM || state_ == Numeric::NEG_NUM) && value_.sign() == 0; }
  bool isPositive() const override { return state_ == Numeric::INF || (state_ == Numeric::NUM && value_.sign() > 0); }
  bool isNegative() const override { return state_ == Numeric::NEG_INF || value_.sign() < 0; }
  bool isNaN() const override { return state_ == Numeric::NaN; }
  bool isInfinite() const override { return state_ == Numeric::INF || state_ == Numeric::NEG_INF; }
  const MAPM& asMAPM() const override { return value_; }
  Numeric::State getState() const override { return state_; }
  /// Only for the decimal kind, where it overrides; raises an internal error.
  int treatAsCodepoint(const DynamicContext* context) const;

private:
  AnyAtomicType::AtomicObjectType kind_;
  const XMLCh* typeName_;
  Numeric::State state_;
  MAPM value_;
};

extern template class TestNumber<ATDecimalOrDerived>;
extern template class TestNumber<ATDoubleOrDerived>;
extern template class TestNumber<ATFloatOrDerived>;

/// A `TestItemFactory` that also makes what the calendar values need. The
/// date, time, Gregorian and duration values are the real classes, built
/// from the text without the XML Schema validator, so a text outside the
/// lexical space meets the class's own reader. Numbers are `TestNumber`s
/// (xs:integer and xs:nonNegativeInteger are decimals of those type names;
/// a number text is read by MAPM, with "INF", "-INF" and "NaN" for the
/// doubles and floats). Strings, untyped atomics and anySimpleType values
/// are `TestAtomic`s keeping their text. Null type names mean the primitive
/// type.
class DateTestFactory : public TestItemFactory {
public:
  ~DateTestFactory() override;

  AnyAtomicTypePtr createDerivedFromAtomicType(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh* value,
                                               const DynamicContext* context) override;
  AnyAtomicTypePtr createDerivedFromAtomicType(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh* typeURI,
                                               const XMLCh* typeName, const XMLCh* value,
                                               const DynamicContext* context) override;
  AnyAtomicTypePtr createDerivedFromAtomicType(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                               const DynamicContext* context) override;

  RefCountPointer<const ATDoubleOrDerived> createDouble(const MAPM& value, const DynamicContext* context) override;
  RefCountPointer<const ATDoubleOrDerived> createDouble(const XMLCh* value, const DynamicContext* context) override;
  RefCountPointer<const ATFloatOrDerived> createFloat(const MAPM& value, const DynamicContext* context) override;
  RefCountPointer<const ATFloatOrDerived> createFloat(const XMLCh* value, const DynamicContext* context) override;
  RefCountPointer<const ATDecimalOrDerived> createInteger(int value, const DynamicContext* context) override;
  RefCountPointer<const ATDecimalOrDerived> createInteger(const MAPM& value, const DynamicContext* context) override;
  RefCountPointer<const ATDecimalOrDerived> createInteger(const XMLCh* value, const DynamicContext* context) override;
  RefCountPointer<const ATDecimalOrDerived> createNonNegativeInteger(const MAPM& value,
                                                                     const DynamicContext* context) override;
  RefCountPointer<const ATDecimalOrDerived> createDecimal(const MAPM& value, const DynamicContext* context) override;
  RefCountPointer<const ATDecimalOrDerived> createDecimal(const XMLCh* value, const DynamicContext* context) override;

  RefCountPointer<const ATDateOrDerived> createDate(const XMLCh* value, const DynamicContext* context) override;
  RefCountPointer<const ATDateOrDerived> createDateOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                             const XMLCh* value,
                                                             const DynamicContext* context) override;
  RefCountPointer<const ATDateTimeOrDerived> createDateTime(const XMLCh* value, const DynamicContext* context) override;
  RefCountPointer<const ATDateTimeOrDerived> createDateTimeOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                     const XMLCh* value,
                                                                     const DynamicContext* context) override;
  RefCountPointer<const ATTimeOrDerived> createTime(const XMLCh* value, const DynamicContext* context) override;
  RefCountPointer<const ATTimeOrDerived> createTimeOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                             const XMLCh* value,
                                                             const DynamicContext* context) override;
  RefCountPointer<const ATGDayOrDerived> createGDayOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                             const XMLCh* value,
                                                             const DynamicContext* context) override;
  RefCountPointer<const ATGMonthDayOrDerived> createGMonthDayOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                       const XMLCh* value,
                                                                       const DynamicContext* context) override;
  RefCountPointer<const ATGMonthOrDerived> createGMonthOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                 const XMLCh* value,
                                                                 const DynamicContext* context) override;
  RefCountPointer<const ATGYearMonthOrDerived> createGYearMonthOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                         const XMLCh* value,
                                                                         const DynamicContext* context) override;
  RefCountPointer<const ATGYearOrDerived> createGYearOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                               const XMLCh* value,
                                                               const DynamicContext* context) override;
  RefCountPointer<const ATDurationOrDerived> createDayTimeDuration(const XMLCh* value,
                                                                   const DynamicContext* context) override;
  RefCountPointer<const ATDurationOrDerived> createDayTimeDuration(const MAPM& seconds,
                                                                   const DynamicContext* context) override;
  RefCountPointer<const ATDurationOrDerived> createYearMonthDuration(const XMLCh* value,
                                                                     const DynamicContext* context) override;
  RefCountPointer<const ATDurationOrDerived> createYearMonthDuration(const MAPM& months,
                                                                     const DynamicContext* context) override;
};

}  // namespace vt
