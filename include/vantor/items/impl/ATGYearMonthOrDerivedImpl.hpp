// The value class of xs:gYearMonth and of the types derived from it.
#pragma once

#include <vantor/items/impl/GregorianImpl.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

/// A month of a year, as written.
class ATGYearMonthOrDerivedImpl : public GregorianImpl<ATGYearMonthOrDerived, AnyAtomicType::AOT_G_YEAR_MONTH,
                                                       XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_YEARMONTH> {
public:
  /// Reads `value`: a text outside the gYearMonth form or its ranges raises
  /// `XPath2TypeCastException` "Invalid representation of gYearMonth
  /// [err:FORG0001]", a timezone beyond ±14:00 FODT0003.
  ATGYearMonthOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                            const DynamicContext* context);
  ~ATGYearMonthOrDerivedImpl() override;

  /// The reference instant of a gYearMonth text, `implicitTimezone` seconds taken
  /// for a text without a timezone; the constructor's errors.
  static MAPM parseGYearMonth(const XMLCh* value, const MAPM& implicitTimezone);

private:
  void setGYearMonth(const XMLCh* value);
};
