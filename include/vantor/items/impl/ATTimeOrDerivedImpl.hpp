// The value class of xs:time and of the types derived from it.
#pragma once

#include <vantor/items/ATTimeOrDerived.hpp>
#include <vantor/items/impl/DateOrTimeImpl.hpp>
#include <vantor/utils/MAPM.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

/// The wall-clock time of day in seconds, never shifted by the timezone; it
/// may leave 0 to 86400 after `addTimezone`, so every reader takes it modulo
/// one day.
class ATTimeOrDerivedImpl
  : public DateOrTimeImpl<ATTimeOrDerived, AnyAtomicType::AOT_TIME, XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_TIME> {
public:
  /// Reads `value` (24:00:00 becomes 00:00:00; the fraction of the seconds
  /// keeps 15 significant digits): a text outside the time form or its
  /// ranges raises `XPath2TypeCastException` "Invalid representation of time
  /// [err:FORG0001]", a timezone beyond ±14:00 FODT0003.
  ATTimeOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value, const DynamicContext* context);
  ATTimeOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const MAPM& seconds, const Timezone::Ptr& timezone,
                      bool hasTimezone);
  ~ATTimeOrDerivedImpl() override;

  const XMLCh* asString(const DynamicContext* context) const override;
  /// Another primitive type raises `IllegalArgumentException` (XPTY0004).
  bool equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const override;
  /// To dateTime on the context's current date, to the string types by the
  /// canonical text; every other target by the default cast.
  AnyAtomicType::Ptr castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                    const XMLCh* targetTypeName, const DynamicContext* context) const override;

  int compare(const ATTimeOrDerived::Ptr& other, const DynamicContext* context) const override;
  ATDecimalOrDerived::Ptr getHours(const DynamicContext* context) const override;
  ATDecimalOrDerived::Ptr getMinutes(const DynamicContext* context) const override;
  ATDecimalOrDerived::Ptr getSeconds(const DynamicContext* context) const override;
  Timezone::Ptr getTimezone() const override { return timezone_; }
  ATTimeOrDerived::Ptr setTimezone(const Timezone::Ptr& timezone, const DynamicContext* context) const override;
  ATTimeOrDerived::Ptr addTimezone(const ATDurationOrDerived::Ptr& timezone,
                                   const DynamicContext* context) const override;
  ATTimeOrDerived::Ptr addDayTimeDuration(const ATDurationOrDerived::Ptr& dayTime,
                                          const DynamicContext* context) const override;
  ATTimeOrDerived::Ptr subtractDayTimeDuration(const ATDurationOrDerived::Ptr& dayTime,
                                               const DynamicContext* context) const override;
  ATDurationOrDerived::Ptr subtractTime(const ATTimeOrDerived::Ptr& other,
                                        const DynamicContext* context) const override;

  /// The time `seconds` later, around the clock.
  ATTimeOrDerived::Ptr addDayTimeDuration(const MAPM& seconds, const DynamicContext* context) const;
  /// The instant of this time on 31 December 1972, in UTC (under the
  /// context's implicit timezone when the time has none).
  MAPM buildReferenceDateTime(const DynamicContext* context) const;
  /// The same instant for a time text, `implicitTimezone` seconds taken for a
  /// text without a timezone; the constructor's errors.
  static MAPM parseTime(const XMLCh* time, const MAPM& implicitTimezone);

private:
  void setTime(const XMLCh* time);
  MAPM referenceSeconds(const MAPM& implicitTimezone) const;

  MAPM seconds_;
};
