// The value class of xs:gMonth and of the types derived from it.
#pragma once

#include <vantor/items/impl/GregorianImpl.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

/// A month, recurring every year.
class ATGMonthOrDerivedImpl : public GregorianImpl<ATGMonthOrDerived, AnyAtomicType::AOT_G_MONTH,
                                                   XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_MONTH> {
public:
  /// Reads `value`: a text outside the gMonth form or its ranges raises
  /// `XPath2TypeCastException` "Invalid representation of gMonth
  /// [err:FORG0001]", a timezone beyond ±14:00 FODT0003.
  ATGMonthOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value, const DynamicContext* context);
  ~ATGMonthOrDerivedImpl() override;

  /// The reference instant of a gMonth text, `implicitTimezone` seconds taken
  /// for a text without a timezone; the constructor's errors.
  static MAPM parseGMonth(const XMLCh* value, const MAPM& implicitTimezone);

private:
  void setGMonth(const XMLCh* value);
};
