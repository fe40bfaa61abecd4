// xs:double values and the values of types derived from xs:double.
#pragma once

#include <vantor/items/ATDoubleOrDerived.hpp>
#include <vantor/items/impl/ATFloatingImpl.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

class ATDoubleOrDerivedImpl;
extern template class ATFloatingImpl<ATDoubleOrDerived, ATDoubleOrDerivedImpl, AnyAtomicTypeEnums::AOT_DOUBLE>;

/// An xs:double or a value of a type derived from it (see `ATFloatingImpl`).
class ATDoubleOrDerivedImpl
  : public ATFloatingImpl<ATDoubleOrDerived, ATDoubleOrDerivedImpl, AnyAtomicTypeEnums::AOT_DOUBLE> {
public:
  /// Significant digits of the canonical text: 25, or 16 without extended
  /// precision (then written as the nearest binary double prints).
  static int g_nSignificantDigits;

  ATDoubleOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const MAPM& value, const StaticContext* context);
  /// Reads `value` with the lexical reader (`readText`).
  ATDoubleOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value, const StaticContext* context);
  ~ATDoubleOrDerivedImpl() override;

  /// The lexical reader followed by the double limits.
  static MAPM parseDouble(const XMLCh* value, State& state);
  static const XMLCh* getPrimitiveName() { return XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_DOUBLE; }
  static AtomicObjectType getTypeIndex() { return AOT_DOUBLE; }

  /// A new xs:double.
  Numeric::Ptr newDouble(const MAPM& value, const DynamicContext* context) const;
};
