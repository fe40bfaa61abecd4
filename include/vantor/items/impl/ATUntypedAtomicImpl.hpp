// xs:untypedAtomic values.
#pragma once

#include <vantor/items/ATUntypedAtomic.hpp>
#include <vantor/items/impl/ATTypelessTextImpl.hpp>

// Gives xs:untypedAtomic its value class by reusing the shared text template, whose members are
// instantiated once elsewhere instead of in every including file.
extern template class ATTypelessTextImpl<ATUntypedAtomic, AnyAtomicTypeEnums::AOT_UNTYPED_ATOMIC>;

/// A xs:untypedAtomic text (see `ATTypelessTextImpl`).
class ATUntypedAtomicImpl : public ATTypelessTextImpl<ATUntypedAtomic, AnyAtomicTypeEnums::AOT_UNTYPED_ATOMIC> {
public:
  using ATTypelessTextImpl::ATTypelessTextImpl;
  // Not defined inline, so one source file must define it.
  ~ATUntypedAtomicImpl() override;
};
