// xs:QName values and the values of types derived from xs:QName.
#pragma once

#include <vantor/items/ATQNameOrDerived.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

/// Namespace URI, prefix and local name, pooled in the context's memory
/// manager (URI and prefix may be null or empty); the type URI and name are
/// not owned.
class ATQNameOrDerivedImpl : public ATQNameOrDerived {
public:
  /// From a lexical QName: a prefix is resolved in the context (unbound:
  /// `StaticErrorException` FONS0004); no prefix takes the default element
  /// and type namespace.
  ATQNameOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value, const StaticContext* context);
  /// From its parts, unchecked.
  ATQNameOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* uri, const XMLCh* prefix,
                       const XMLCh* name, const StaticContext* context);
  ~ATQNameOrDerivedImpl() override;

  static const XMLCh* getPrimitiveName() { return XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_QNAME; }
  static AtomicObjectType getTypeIndex() { return AOT_QNAME; }

  /// "prefix:name", or the name without a prefix.
  const XMLCh* asString(const DynamicContext* context) const override;
  /// The lexical form in `context`: the stored prefix, else the default
  /// namespace or a prefix bound to the URI there. Raises
  /// `NamespaceLookupException` when the QName cannot be written so.
  const XMLCh* asLexicalString(const DynamicContext* context) const;
  const XMLCh* getTypeURI() const override { return typeURI_; }
  const XMLCh* getTypeName() const override { return typeName_; }
  const XMLCh* getPrimitiveTypeName() const override { return getPrimitiveName(); }
  AtomicObjectType getPrimitiveTypeIndex() const override { return getTypeIndex(); }
  /// Another primitive type raises `IllegalArgumentException` (XPTY0004).
  bool equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const override;
  /// To xs:QName a copy with the target type; to the string-like types the lexical form.
  AnyAtomicType::Ptr castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                    const XMLCh* targetTypeName, const DynamicContext* context) const override;

  const XMLCh* getURI() const override { return uri_; }
  const XMLCh* getPrefix() const override { return prefix_; }
  const XMLCh* getName() const override { return name_; }
  int compare(const ATQNameOrDerived::Ptr& other, const DynamicContext* context) const override;

private:
  const XMLCh* uri_;
  const XMLCh* prefix_;
  const XMLCh* name_;
  const XMLCh* typeName_;
  const XMLCh* typeURI_;
};
