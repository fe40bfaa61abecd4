// The value class of xs:gYear and of the types derived from it.
#pragma once

#include <vantor/items/impl/GregorianImpl.hpp>

/// A year, as written: negative before year 1 (there is no year 0).
class ATGYearOrDerivedImpl : public GregorianImpl<ATGYearOrDerived> {
public:
  /// Reads `value`: a text outside the gYear form or its ranges raises
  /// `XPath2TypeCastException` "Invalid representation of gYear
  /// [err:FORG0001]", a timezone beyond ±14:00 FODT0003.
  ATGYearOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value, const DynamicContext* context);
  ~ATGYearOrDerivedImpl() override;

  /// "gYear" and its index, for the datatype factory.
  static const XMLCh* getPrimitiveName();
  static AtomicObjectType getTypeIndex();

  const XMLCh* getPrimitiveTypeName() const override;
  AtomicObjectType getPrimitiveTypeIndex() const override;

  /// The reference instant of a gYear text, `implicitTimezone` seconds taken
  /// for a text without a timezone; the constructor's errors.
  static MAPM parseGYear(const XMLCh* value, const MAPM& implicitTimezone);

private:
  void setGYear(const XMLCh* value);
};
