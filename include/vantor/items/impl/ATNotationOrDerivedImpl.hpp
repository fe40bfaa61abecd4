// xs:NOTATION values and the values of types derived from xs:NOTATION.
#pragma once

#include <vantor/items/ATNotationOrDerived.hpp>

#include <xercesc/util/XMLUni.hpp>

/// The lexical text as given, with its namespace URI (null without a
/// prefix: no default namespace applies) and local name, all pooled in the
/// context's memory manager; the type URI and name are not owned. Casts
/// re-parse the text in the context they run in.
class ATNotationOrDerivedImpl : public ATNotationOrDerived {
public:
  /// An unbound prefix raises `StaticErrorException` (XPST0081).
  ATNotationOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                          const StaticContext* context);
  ~ATNotationOrDerivedImpl() override;

  static const XMLCh* getPrimitiveName() { return XERCES_CPP_NAMESPACE::XMLUni::fgNotationString; }
  static AtomicObjectType getTypeIndex() { return AOT_NOTATION; }

  const XMLCh* asString(const DynamicContext* context) const override;
  const XMLCh* getTypeURI() const override { return typeURI_; }
  const XMLCh* getTypeName() const override { return typeName_; }
  const XMLCh* getPrimitiveTypeName() const override { return getPrimitiveName(); }
  AtomicObjectType getPrimitiveTypeIndex() const override { return getTypeIndex(); }
  /// Another primitive type raises `IllegalArgumentException` (XPTY0004).
  bool equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const override;
  /// Local names, then namespace URIs; `other` must be of this class.
  int compare(const AnyAtomicType::Ptr& other, const DynamicContext* context) const override;

  const XMLCh* getURI() const { return uri_; }
  const XMLCh* getName() const { return name_; }

private:
  const XMLCh* value_;
  const XMLCh* uri_;
  const XMLCh* name_;
  const XMLCh* typeName_;
  const XMLCh* typeURI_;
};
