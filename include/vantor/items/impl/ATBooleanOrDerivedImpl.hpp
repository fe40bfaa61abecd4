// xs:boolean values and the values of types derived from xs:boolean.
#pragma once

#include <vantor/items/ATBooleanOrDerived.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

/// The type URI and name are not owned (pooled or static).
class ATBooleanOrDerivedImpl : public ATBooleanOrDerived {
public:
  /// "0" and "false" give false, "1" and "true" true; any other text (null
  /// included) raises `XPath2TypeCastException` (FORG0001).
  ATBooleanOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value, const StaticContext* context);
  ATBooleanOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, bool value, const StaticContext* context);
  ~ATBooleanOrDerivedImpl() override;

  static const XMLCh* getPrimitiveName() { return XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_BOOLEAN; }
  static AtomicObjectType getTypeIndex() { return AOT_BOOLEAN; }

  using ATBooleanOrDerived::asString;
  const XMLCh* asString(const DynamicContext* context) const override;
  const XMLCh* asString() const override;
  const XMLCh* getTypeURI() const override { return typeURI_; }
  const XMLCh* getTypeName() const override { return typeName_; }
  const XMLCh* getPrimitiveTypeName() const override { return getPrimitiveName(); }
  AtomicObjectType getPrimitiveTypeIndex() const override { return getTypeIndex(); }
  /// Another primitive type raises `IllegalArgumentException` (XPTY0004).
  bool equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const override;
  /// To the numeric types through "1" and "0".
  AnyAtomicType::Ptr castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                    const XMLCh* targetTypeName, const DynamicContext* context) const override;

  int compare(const ATBooleanOrDerived::Ptr& other, const DynamicContext* context) const override;
  bool isTrue() const override { return value_; }
  bool isFalse() const override { return !value_; }

private:
  bool value_;
  const XMLCh* typeName_;
  const XMLCh* typeURI_;
};
