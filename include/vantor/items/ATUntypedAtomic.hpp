// The interface of xs:untypedAtomic values.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>

/// An xs:untypedAtomic value; its type is always the primitive one.
class ATUntypedAtomic : public AnyAtomicType {
public:
  typedef RefCountPointer<const ATUntypedAtomic> Ptr;

  /// "untypedAtomic".
  static const XMLCh fgDT_UNTYPEDATOMIC[];

  ~ATUntypedAtomic() override;
};
