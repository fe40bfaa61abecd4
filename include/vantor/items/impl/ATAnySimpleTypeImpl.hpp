// xs:anySimpleType values.
#pragma once

#include <vantor/items/ATAnySimpleType.hpp>
#include <vantor/items/impl/ATTypelessTextImpl.hpp>

// Binds the shared typeless-text template to xs:anySimpleType; includers instantiate no copy, so
// one source file must do so explicitly.
extern template class ATTypelessTextImpl<ATAnySimpleType, AnyAtomicTypeEnums::AOT_ANY_SIMPLE_TYPE>;

/// A xs:anySimpleType text (see `ATTypelessTextImpl`).
class ATAnySimpleTypeImpl : public ATTypelessTextImpl<ATAnySimpleType, AnyAtomicTypeEnums::AOT_ANY_SIMPLE_TYPE> {
public:
  using ATTypelessTextImpl::ATTypelessTextImpl;
  // Defined out of line, so the vtable need not be emitted in each includer.
  ~ATAnySimpleTypeImpl() override;
};
