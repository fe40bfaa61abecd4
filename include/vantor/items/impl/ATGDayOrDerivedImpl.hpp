// The value class of xs:gDay and of the types derived from it.
#pragma once

#include <vantor/items/impl/GregorianImpl.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

/// A day of the month, recurring every month.
class ATGDayOrDerivedImpl
  : public GregorianImpl<ATGDayOrDerived, AnyAtomicType::AOT_G_DAY, XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_DAY> {
public:
  /// Reads `value`: a text outside the gDay form or its ranges raises
  /// `XPath2TypeCastException` "Invalid representation of gDay
  /// [err:FORG0001]", a timezone beyond ±14:00 FODT0003.
  ATGDayOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value, const DynamicContext* context);
  ~ATGDayOrDerivedImpl() override;

  /// The reference instant of a gDay text, `implicitTimezone` seconds taken
  /// for a text without a timezone; the constructor's errors.
  static MAPM parseGDay(const XMLCh* value, const MAPM& implicitTimezone);

private:
  void setGDay(const XMLCh* value);
};
