// The interface of xs:base64Binary values.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>

/// An xs:base64Binary value in its one canonical encoding.
class ATBase64BinaryOrDerived : public AnyAtomicType {
public:
  typedef RefCountPointer<const ATBase64BinaryOrDerived> Ptr;

  ~ATBase64BinaryOrDerived() override;

  /// `other` must be of the same class.
  virtual int compare(const AnyAtomicType::Ptr& other, const DynamicContext* context) const = 0;
};
