// xs:float values; the operations are those of `ATFloatingImpl`.
#include <vantor/items/impl/ATFloatOrDerivedImpl.hpp>

// Gives xs:float its constructors, both handing their arguments to the shared floating base, and
// two helpers: one reads and limits a text without building an item, the other makes an item from
// a number.
int ATFloatOrDerivedImpl::g_nSignificantDigits = 25;

ATFloatOrDerivedImpl::ATFloatOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const MAPM& value,
                                           const StaticContext*)
  : ATFloatingImpl(typeURI, typeName, value) {}

ATFloatOrDerivedImpl::ATFloatOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                           const StaticContext*)
  : ATFloatingImpl(typeURI, typeName, value) {}

ATFloatOrDerivedImpl::~ATFloatOrDerivedImpl() = default;

MAPM ATFloatOrDerivedImpl::parseFloat(const XMLCh* value, State& state) {
  MAPM result = readText(value, state);
  // Reading alone applies no range check, so the float limits are applied here, as the base's text
  // constructor does.
  limit(state, result);
  return result;
}

Numeric::Ptr ATFloatOrDerivedImpl::newFloat(const MAPM& value, const DynamicContext* context) const {
  return newValue(value, context);
}
