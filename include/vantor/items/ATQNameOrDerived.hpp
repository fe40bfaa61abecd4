// The interface of xs:QName values.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>

/// A QName: namespace URI, prefix and local name.
class ATQNameOrDerived : public AnyAtomicType {
public:
  typedef RefCountPointer<const ATQNameOrDerived> Ptr;

  ~ATQNameOrDerived() override;

  virtual const XMLCh* getURI() const = 0;
  virtual const XMLCh* getPrefix() const = 0;
  virtual const XMLCh* getName() const = 0;
  /// Local names first, then URIs; prefixes take no part.
  virtual int compare(const ATQNameOrDerived::Ptr& other, const DynamicContext* context) const = 0;
};
