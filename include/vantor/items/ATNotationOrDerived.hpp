// The interface of xs:NOTATION values.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>

/// An xs:NOTATION value.
class ATNotationOrDerived : public AnyAtomicType {
public:
  typedef RefCountPointer<const ATNotationOrDerived> Ptr;

  ~ATNotationOrDerived() override;

  /// `other` must be of the same class.
  virtual int compare(const AnyAtomicType::Ptr& other, const DynamicContext* context) const = 0;
};
