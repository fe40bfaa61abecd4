// xs:string values and the values of types derived from xs:string.
#pragma once

#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/items/ItemText.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

/// The text is pooled in the context's memory manager as given (the datatype
/// factory has applied the type's whitespace rule); the type URI and name are
/// not owned. Results of the string operations are new xs:string values.
class ATStringOrDerivedImpl : public ATStringOrDerived {
public:
  ATStringOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value, const StaticContext* context);
  ~ATStringOrDerivedImpl() override;

  static const XMLCh* getPrimitiveName() { return XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_STRING; }
  static AtomicObjectType getTypeIndex() { return AOT_STRING; }

  const XMLCh* asString(const DynamicContext* context) const override;
  const XMLCh* getTypeURI() const override { return typeURI_; }
  const XMLCh* getTypeName() const override { return typeName_; }
  const XMLCh* getPrimitiveTypeName() const override { return getPrimitiveName(); }
  AtomicObjectType getPrimitiveTypeIndex() const override { return getTypeIndex(); }
  /// Equal texts; another primitive type than xs:string raises
  /// `IllegalArgumentException` (XPTY0004).
  bool equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const override;

  Result asCodepoints(const DynamicContext* context) const override;
  unsigned int getLength() const override;
  /// Never splits a surrogate pair; NaN bounds keep nothing, infinite ones
  /// everything on their side.
  ATStringOrDerived::Ptr substring(const RefCountPointer<const Numeric>& start,
                                   const RefCountPointer<const Numeric>& length,
                                   const DynamicContext* context) const override;
  /// An empty `search` gives this value itself.
  ATStringOrDerived::Ptr substringAfter(const ATStringOrDerived::Ptr& search, Collation* collation,
                                        const DynamicContext* context) const override;
  /// An empty `search` gives "".
  ATStringOrDerived::Ptr substringBefore(const ATStringOrDerived::Ptr& search, Collation* collation,
                                         const DynamicContext* context) const override;

private:
  /// The code-unit offset of the first match of `search`, or -1.
  long find(const ATStringOrDerived::Ptr& search, Collation* collation, const DynamicContext* context) const;

  // The value is the item's own: the context's pool would keep every distinct one.
  ItemText text_;
  const XMLCh* value_;
  const XMLCh* typeName_;
  const XMLCh* typeURI_;
};
