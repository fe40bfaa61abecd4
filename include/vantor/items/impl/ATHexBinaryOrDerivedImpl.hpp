// xs:hexBinary values and the values of types derived from it.
#pragma once

#include <vantor/items/ATHexBinaryOrDerived.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

/// Holds upper-case hexadecimal digits, in the
/// context's memory manager; two values are equal exactly when their octets
/// are. The type URI and name are not owned.
class ATHexBinaryOrDerivedImpl : public ATHexBinaryOrDerived {
public:
  /// The text is not checked (the datatype factory validates it).
  ATHexBinaryOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                           const StaticContext* context);
  ~ATHexBinaryOrDerivedImpl() override;

  static const XMLCh* getPrimitiveName() { return XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_HEXBINARY; }
  static AtomicObjectType getTypeIndex() { return AOT_HEX_BINARY; }

  const XMLCh* asString(const DynamicContext* context) const override;
  const XMLCh* getTypeURI() const override { return typeURI_; }
  const XMLCh* getTypeName() const override { return typeName_; }
  const XMLCh* getPrimitiveTypeName() const override { return getPrimitiveName(); }
  AtomicObjectType getPrimitiveTypeIndex() const override { return getTypeIndex(); }
  /// Another primitive type raises `IllegalArgumentException` (XPTY0004).
  bool equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const override;
  /// To xs:base64Binary by re-encoding the octets, without validation.
  AnyAtomicType::Ptr castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                    const XMLCh* targetTypeName, const DynamicContext* context) const override;
  int compare(const AnyAtomicType::Ptr& other, const DynamicContext* context) const override;

private:
  const XMLCh* value_;
  const XMLCh* typeName_;
  const XMLCh* typeURI_;
};
