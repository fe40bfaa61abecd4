// The interface of xs:anyURI values.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>

/// An xs:anyURI value; it adds no operations.
class ATAnyURIOrDerived : public AnyAtomicType {
public:
  typedef RefCountPointer<const ATAnyURIOrDerived> Ptr;

  ~ATAnyURIOrDerived() override;
};
