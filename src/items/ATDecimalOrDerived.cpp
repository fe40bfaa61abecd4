// The interface of xs:decimal values.
#include <vantor/items/ATDecimalOrDerived.hpp>

ATDecimalOrDerived::~ATDecimalOrDerived() = default;

bool ATDecimalOrDerived::isNaN() const {
  return false;
}

bool ATDecimalOrDerived::isInfinite() const {
  return false;
}
