// The interface of xs:decimal values.
#include <vantor/items/ATDecimalOrDerived.hpp>

bool ATDecimalOrDerived::isNaN() const {
  return false;
}

bool ATDecimalOrDerived::isInfinite() const {
  return false;
}
