// The value class of xs:gMonthDay and of the types derived from it.
#pragma once

#include <vantor/items/impl/GregorianImpl.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

/// A day of a month, recurring every year.
class ATGMonthDayOrDerivedImpl : public GregorianImpl<ATGMonthDayOrDerived, AnyAtomicType::AOT_G_MONTH_DAY,
                                                      XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_MONTHDAY> {
public:
  /// Reads `value`: a text outside the gMonthDay form or its ranges raises
  /// `XPath2TypeCastException` "Invalid representation of gMonthDay
  /// [err:FORG0001]", a timezone beyond ±14:00 FODT0003.
  ATGMonthDayOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                           const DynamicContext* context);
  ~ATGMonthDayOrDerivedImpl() override;

  /// The reference instant of a gMonthDay text, `implicitTimezone` seconds taken
  /// for a text without a timezone; the constructor's errors.
  static MAPM parseGMonthDay(const XMLCh* value, const MAPM& implicitTimezone);

private:
  void setGMonthDay(const XMLCh* value);
};
