// The interface of xs:float values and of the types derived from it.
#pragma once

#include <vantor/items/Numeric.hpp>

/// A float: an exact value within the float range, or −INF, INF, NaN or −0.
/// Every digit of the value is kept; only the limits and the canonical text
/// tell it from a double. No operation raises.
class ATFloatOrDerived : public Numeric {
public:
  typedef RefCountPointer<const ATFloatOrDerived> Ptr;

  ~ATFloatOrDerived() override;
};
