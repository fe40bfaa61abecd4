// The interface of xs:hexBinary values.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>

/// An xs:hexBinary value in upper case.
class ATHexBinaryOrDerived : public AnyAtomicType {
public:
  typedef RefCountPointer<const ATHexBinaryOrDerived> Ptr;

  ~ATHexBinaryOrDerived() override;

  /// `other` must be of the same class.
  virtual int compare(const AnyAtomicType::Ptr& other, const DynamicContext* context) const = 0;
};
