// xs:anyURI values and the values of types derived from xs:anyURI.
#pragma once

#include <vantor/items/ATAnyURIOrDerived.hpp>
#include <vantor/items/ItemText.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

/// The text is pooled in the context's memory manager as given; the type URI
/// and name are not owned.
class ATAnyURIOrDerivedImpl : public ATAnyURIOrDerived {
public:
  ATAnyURIOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value, const StaticContext* context);
  ~ATAnyURIOrDerivedImpl() override;

  static const XMLCh* getPrimitiveName() { return XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_ANYURI; }
  static AtomicObjectType getTypeIndex() { return AOT_ANY_URI; }

  const XMLCh* asString(const DynamicContext* context) const override;
  const XMLCh* getTypeURI() const override { return typeURI_; }
  const XMLCh* getTypeName() const override { return typeName_; }
  const XMLCh* getPrimitiveTypeName() const override { return getPrimitiveName(); }
  AtomicObjectType getPrimitiveTypeIndex() const override { return getTypeIndex(); }
  /// Equal texts with an xs:anyURI or an xs:string; another primitive type
  /// raises `IllegalArgumentException` (XPTY0004).
  bool equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const override;
  /// To xs:anySimpleType, xs:string and xs:untypedAtomic the text passes unchanged.
  AnyAtomicType::Ptr castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                    const XMLCh* targetTypeName, const DynamicContext* context) const override;

private:
  // The value is the item's own: the context's pool would keep every distinct one.
  ItemText text_;
  const XMLCh* value_;
  const XMLCh* typeName_;
  const XMLCh* typeURI_;
};
