// The interface of xs:anySimpleType values.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>

/// An xs:anySimpleType value; its type is always the primitive one.
class ATAnySimpleType : public AnyAtomicType {
public:
  typedef RefCountPointer<const ATAnySimpleType> Ptr;

  ~ATAnySimpleType() override;
};
