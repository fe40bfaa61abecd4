// The implementation shared by xs:untypedAtomic and xs:anySimpleType values.
#pragma once

#include <vantor/events/AnyAtomicTypeEnums.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/ItemText.hpp>

/// A text of the primitive type `Index` (`Interface` is its interface),
/// pooled in the context's memory manager as given; the value's type is
/// always the primitive type itself.
template <class Interface, AnyAtomicTypeEnums::AtomicObjectType Index>
class ATTypelessTextImpl : public Interface {
public:
  typedef AnyAtomicTypeEnums::AtomicObjectType AtomicObjectType;

  /// `typeURI` and `typeName` are ignored.
  ATTypelessTextImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value, const StaticContext* context);
  ~ATTypelessTextImpl() override;

  static const XMLCh* getPrimitiveName();
  static AtomicObjectType getTypeIndex() { return Index; }

  const XMLCh* asString(const DynamicContext*) const override { return value_; }
  const XMLCh* getTypeURI() const override;
  const XMLCh* getTypeName() const override { return getPrimitiveName(); }
  const XMLCh* getPrimitiveTypeName() const override { return getPrimitiveName(); }
  AtomicObjectType getPrimitiveTypeIndex() const override { return Index; }
  /// Equal texts; another primitive type raises `IllegalArgumentException` (XPTY0004).
  bool equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const override;

private:
  // The value is the item's own: the context's pool would keep every distinct one.
  ItemText text_;
  const XMLCh* value_;
};
