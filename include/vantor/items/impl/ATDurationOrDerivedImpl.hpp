// The value class of xs:duration, xs:dayTimeDuration, xs:yearMonthDuration
// and of the types derived from them.
#pragma once

#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/utils/MAPM.hpp>
#include <vantor/items/ItemText.hpp>

class DynamicContext;

/// A sign and two magnitudes: whole months and seconds (with any fraction).
/// The kind (duration, dayTimeDuration or yearMonthDuration) follows from
/// the type, a type derived from one of the two counting as that kind; the
/// numbers are not checked against it. Zero is positive.
class ATDurationOrDerivedImpl : public ATDurationOrDerived {
public:
  /// Reads `value`: a text outside the duration form raises
  /// `XPath2TypeCastException` "Invalid representation of duration
  /// [err:FORG0001]"; seconds beyond the decimal precision raise
  /// `IllegalArgumentException` "Overflow in duration operation [err:FODT0002]".
  ATDurationOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                          const DynamicContext* context);
  /// From signed numbers, normalised as the text form; the item factory
  /// passes zero months for a dayTimeDuration and zero seconds for a
  /// yearMonthDuration.
  ATDurationOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const MAPM& months, const MAPM& seconds,
                          const DynamicContext* context);
  ~ATDurationOrDerivedImpl() override;

  /// "duration" and its index, for the datatype factories (the dayTime and
  /// yearMonth factories name their own).
  static const XMLCh* getPrimitiveName();
  static AtomicObjectType getTypeIndex();

  const XMLCh* asString(const DynamicContext* context) const override;
  const XMLCh* getTypeURI() const override { return typeURI_; }
  const XMLCh* getTypeName() const override { return typeName_; }
  const XMLCh* getPrimitiveTypeName() const override;
  AtomicObjectType getPrimitiveTypeIndex() const override { return index_; }
  /// Any two durations compare; another primitive type raises
  /// `IllegalArgumentException` (XPTY0004).
  bool equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const override;
  /// To dayTimeDuration and yearMonthDuration by the part the target keeps;
  /// every other target by the default cast.
  AnyAtomicType::Ptr castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                    const XMLCh* targetTypeName, const DynamicContext* context) const override;

  bool isDayTimeDuration() const override { return index_ == AOT_DAY_TIME_DURATION; }
  bool isYearMonthDuration() const override { return index_ == AOT_YEAR_MONTH_DURATION; }
  int compare(const ATDurationOrDerived::Ptr& other, const DynamicContext* context) const override;
  /// A NaN divisor raises FOCA0005, a zero one FODT0002, an infinite result FODT0002.
  ATDurationOrDerived::Ptr divide(const Numeric::Ptr& divisor, const DynamicContext* context) const override;
  /// Decimal division, with its own errors (FOAR0001 for a zero divisor).
  Numeric::Ptr divide(const ATDurationOrDerived::Ptr& divisor, const DynamicContext* context) const override;
  /// A NaN factor raises FOCA0005, an infinite result FODT0002; months are rounded.
  ATDurationOrDerived::Ptr multiply(const Numeric::Ptr& factor, const DynamicContext* context) const override;
  /// Two dayTimeDurations or two yearMonthDurations; other kinds raise
  /// `IllegalArgumentException`.
  ATDurationOrDerived::Ptr add(const ATDurationOrDerived::Ptr& other, const DynamicContext* context) const override;
  ATDurationOrDerived::Ptr subtract(const ATDurationOrDerived::Ptr& other,
                                    const DynamicContext* context) const override;
  ATDecimalOrDerived::Ptr getYears(const DynamicContext* context) const override;
  ATDecimalOrDerived::Ptr getMonths(const DynamicContext* context) const override;
  ATDecimalOrDerived::Ptr getDays(const DynamicContext* context) const override;
  ATDecimalOrDerived::Ptr getHours(const DynamicContext* context) const override;
  ATDecimalOrDerived::Ptr getMinutes(const DynamicContext* context) const override;
  ATDecimalOrDerived::Ptr getSeconds(const DynamicContext* context) const override;
  /// The seconds or months part alone, signed, whatever the kind.
  ATDecimalOrDerived::Ptr asSeconds(const DynamicContext* context) const override;
  ATDecimalOrDerived::Ptr asMonths(const DynamicContext* context) const override;
  bool isNegative() const override { return !positive_; }

private:
  void setDuration(const XMLCh* value);
  /// Reads the lexical form into signed months and seconds; false when the
  /// text is not a duration.
  static bool parseDuration(const XMLCh* value, MAPM& months, MAPM& seconds);
  void init(const DynamicContext* context);
  /// The text of the parts that the kind `view` shows, as the canonical text
  /// and the casts between kinds write them, kept in `kept` (pooled when it
  /// holds another text already).
  const XMLCh* text(AtomicObjectType view, ItemText& kept, const DynamicContext* context) const;
  MAPM withSign(const MAPM& magnitude) const { return positive_ ? magnitude : -magnitude; }

  bool positive_ = true;
  MAPM months_;
  MAPM seconds_;
  AtomicObjectType index_ = AOT_DURATION;
  const XMLCh* typeName_;
  const XMLCh* typeURI_;
  /// The canonical text, made on first use.
  mutable ItemText text_;
};
