// xs:anyURI values and the values of types derived from xs:anyURI.
#pragma once

#include <vantor/items/ATAnyURIOrDerived.hpp>

/// The text is pooled in the context's memory manager as given; the type URI
/// and name are not owned.
class ATAnyURIOrDerivedImpl : public ATAnyURIOrDerived {
public:
  ATAnyURIOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                        const StaticContext* context);
  ~ATAnyURIOrDerivedImpl() override;

  static const XMLCh* getPrimitiveName();
  static AtomicObjectType getTypeIndex();

  const XMLCh* asString(const DynamicContext* context) const override;
  const XMLCh* getTypeURI() const override { return typeURI_; }
  const XMLCh* getTypeName() const override { return typeName_; }
  const XMLCh* getPrimitiveTypeName() const override;
  AtomicObjectType getPrimitiveTypeIndex() const override;
  /// Equal texts with an xs:anyURI or an xs:string; another primitive type
  /// raises `IllegalArgumentException` (XPTY0004).
  bool equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const override;
  /// To xs:anySimpleType, xs:string and xs:untypedAtomic the text passes unchanged.
  AnyAtomicType::Ptr castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                    const XMLCh* targetTypeName, const DynamicContext* context) const override;

private:
  const XMLCh* value_;
  const XMLCh* typeName_;
  const XMLCh* typeURI_;
};
