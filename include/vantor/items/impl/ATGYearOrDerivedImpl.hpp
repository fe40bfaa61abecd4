// The value class of xs:gYear and of the types derived from it.
#pragma once

#include <vantor/items/impl/GregorianImpl.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

/// A year, as written: negative before year 1 (there is no year 0).
class ATGYearOrDerivedImpl
  : public GregorianImpl<ATGYearOrDerived, AnyAtomicType::AOT_G_YEAR, XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_YEAR> {
public:
  /// Reads `value`: a text outside the gYear form or its ranges raises
  /// `XPath2TypeCastException` "Invalid representation of gYear
  /// [err:FORG0001]", a timezone beyond ±14:00 FODT0003.
  ATGYearOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value, const DynamicContext* context);
  ~ATGYearOrDerivedImpl() override;

  /// The reference instant of a gYear text, `implicitTimezone` seconds taken
  /// for a text without a timezone; the constructor's errors.
  static MAPM parseGYear(const XMLCh* value, const MAPM& implicitTimezone);

private:
  void setGYear(const XMLCh* value);
};
