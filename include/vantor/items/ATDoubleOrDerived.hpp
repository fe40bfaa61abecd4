// The interface of xs:double values and of the types derived from it.
#pragma once

#include <vantor/items/Numeric.hpp>

/// A double: an exact value within the double range, or −INF, INF, NaN or −0.
/// No operation raises: out-of-domain arguments give NaN.
class ATDoubleOrDerived : public Numeric {
public:
  typedef RefCountPointer<const ATDoubleOrDerived> Ptr;

  ~ATDoubleOrDerived() override;
};
