// The implementation shared by the base64Binary and hexBinary value classes.
#pragma once

#include <vantor/events/AnyAtomicTypeEnums.hpp>
#include <vantor/items/AnyAtomicType.hpp>

/// A binary value (`Kind`) held as its one canonical text in the context's
/// memory manager; two values are equal exactly when their octets are.
/// `Interface` is `ATBase64BinaryOrDerived` or `ATHexBinaryOrDerived`;
/// `Self`, the final class, names the primitive type (`getPrimitiveName`),
/// the raising operation of `equals` (`equalsOperation`), the class of the
/// other encoding (`Other`) and turns its canonical text into that
/// encoding's (`reencode`). The type URI and name are not owned.
template <class Interface, class Self, AnyAtomicTypeEnums::AtomicObjectType Kind>
class ATBinaryImpl : public Interface {
public:
  typedef AnyAtomicTypeEnums::AtomicObjectType AtomicObjectType;

  ~ATBinaryImpl() override;

  static AtomicObjectType getTypeIndex() { return Kind; }

  const XMLCh* asString(const DynamicContext*) const override { return value_; }
  const XMLCh* getTypeURI() const override { return typeURI_; }
  const XMLCh* getTypeName() const override { return typeName_; }
  const XMLCh* getPrimitiveTypeName() const override { return Self::getPrimitiveName(); }
  AtomicObjectType getPrimitiveTypeIndex() const override { return Kind; }
  /// Another primitive type raises `IllegalArgumentException` (XPTY0004).
  bool equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const override;
  /// To the other binary type by re-encoding the octets, without validation.
  AnyAtomicType::Ptr castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                    const XMLCh* targetTypeName, const DynamicContext* context) const override;
  /// `other` must be of the same class.
  int compare(const AnyAtomicType::Ptr& other, const DynamicContext* context) const override;

protected:
  /// `canonical` is the value's canonical text, already in the arena.
  ATBinaryImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* canonical)
    : value_(canonical), typeName_(typeName), typeURI_(typeURI) {}

  const XMLCh* value_;
  const XMLCh* typeName_;
  const XMLCh* typeURI_;
};
