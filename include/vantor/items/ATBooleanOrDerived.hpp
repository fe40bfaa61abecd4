// The interface of xs:boolean values.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>

/// An xs:boolean; false orders before true.
class ATBooleanOrDerived : public AnyAtomicType {
public:
  typedef RefCountPointer<const ATBooleanOrDerived> Ptr;

  ~ATBooleanOrDerived() override;

  using AnyAtomicType::asString;

  virtual int compare(const ATBooleanOrDerived::Ptr& other, const DynamicContext* context) const = 0;
  virtual bool isTrue() const = 0;
  virtual bool isFalse() const = 0;
  /// "true" or "false", without a context.
  virtual const XMLCh* asString() const = 0;
};
