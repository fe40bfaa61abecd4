// xs:float values and the values of types derived from xs:float.
#pragma once

#include <vantor/items/ATFloatOrDerived.hpp>
#include <vantor/items/impl/ATFloatingImpl.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

class ATFloatOrDerivedImpl;
extern template class ATFloatingImpl<ATFloatOrDerived, ATFloatOrDerivedImpl, AnyAtomicTypeEnums::AOT_FLOAT>;

/// An xs:float or a value of a type derived from it (see `ATFloatingImpl`).
class ATFloatOrDerivedImpl
  : public ATFloatingImpl<ATFloatOrDerived, ATFloatOrDerivedImpl, AnyAtomicTypeEnums::AOT_FLOAT> {
public:
  /// Significant digits of the canonical text: 25, or 7 without extended
  /// precision (then written as the nearest binary float prints).
  static int g_nSignificantDigits;

  ATFloatOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const MAPM& value, const StaticContext* context);
  /// Reads `value` with the lexical reader (`readText`).
  ATFloatOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value, const StaticContext* context);
  ~ATFloatOrDerivedImpl() override;

  /// The lexical reader followed by the float limits.
  static MAPM parseFloat(const XMLCh* value, State& state);
  static const XMLCh* getPrimitiveName() { return XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_FLOAT; }
  static AtomicObjectType getTypeIndex() { return AOT_FLOAT; }

  /// A new xs:float.
  Numeric::Ptr newFloat(const MAPM& value, const DynamicContext* context) const;
};
