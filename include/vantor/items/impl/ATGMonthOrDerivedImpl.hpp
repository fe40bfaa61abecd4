// The value class of xs:gMonth and of the types derived from it.
#pragma once

#include <vantor/items/impl/GregorianImpl.hpp>

/// A month, recurring every year.
class ATGMonthOrDerivedImpl : public GregorianImpl<ATGMonthOrDerived> {
public:
  /// Reads `value`: a text outside the gMonth form or its ranges raises
  /// `XPath2TypeCastException` "Invalid representation of gMonth
  /// [err:FORG0001]", a timezone beyond ±14:00 FODT0003.
  ATGMonthOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value, const DynamicContext* context);
  ~ATGMonthOrDerivedImpl() override;

  /// "gMonth" and its index, for the datatype factory.
  static const XMLCh* getPrimitiveName();
  static AtomicObjectType getTypeIndex();

  const XMLCh* getPrimitiveTypeName() const override;
  AtomicObjectType getPrimitiveTypeIndex() const override;

  /// The reference instant of a gMonth text, `implicitTimezone` seconds taken
  /// for a text without a timezone; the constructor's errors.
  static MAPM parseGMonth(const XMLCh* value, const MAPM& implicitTimezone);

private:
  void setGMonth(const XMLCh* value);
};
