// xs:double values; the operations are those of `ATFloatingImpl`.
#include <vantor/items/impl/ATDoubleOrDerivedImpl.hpp>

// Fits the shared floating-point base to xs:double: the constructors ignore their context and hand
// type and value on.
int ATDoubleOrDerivedImpl::g_nSignificantDigits = 25;

ATDoubleOrDerivedImpl::ATDoubleOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const MAPM& value,
                                             const StaticContext*)
  : ATFloatingImpl(typeURI, typeName, value) {}

ATDoubleOrDerivedImpl::ATDoubleOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                             const StaticContext*)
  : ATFloatingImpl(typeURI, typeName, value) {}

ATDoubleOrDerivedImpl::~ATDoubleOrDerivedImpl() = default;

// The number is returned and its state leaves through the reference argument, so limit receives
// both and must run after readText has filled them.
MAPM ATDoubleOrDerivedImpl::parseDouble(const XMLCh* value, State& state) {
  MAPM result = readText(value, state);
  limit(state, result);
  return result;
}

Numeric::Ptr ATDoubleOrDerivedImpl::newDouble(const MAPM& value, const DynamicContext* context) const {
  return newValue(value, context);
}
