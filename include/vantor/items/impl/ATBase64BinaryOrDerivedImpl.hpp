// xs:base64Binary values and the values of types derived from it.
#pragma once

#include <vantor/items/ATBase64BinaryOrDerived.hpp>
#include <vantor/items/impl/ATBinaryImpl.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <string>

class ATBase64BinaryOrDerivedImpl;
class ATHexBinaryOrDerivedImpl;
class XPath2MemoryManager;
extern template class ATBinaryImpl<ATBase64BinaryOrDerived, ATBase64BinaryOrDerivedImpl,
                                   AnyAtomicTypeEnums::AOT_BASE64_BINARY>;

/// Holds its one canonical Base64 encoding, without white space (see `ATBinaryImpl`).
class ATBase64BinaryOrDerivedImpl
  : public ATBinaryImpl<ATBase64BinaryOrDerived, ATBase64BinaryOrDerivedImpl, AnyAtomicTypeEnums::AOT_BASE64_BINARY> {
public:
  typedef ATHexBinaryOrDerivedImpl Other;

  /// A text that does not decode raises `XPath2TypeCastException` (FORG0001).
  ATBase64BinaryOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                              const StaticContext* context);
  ~ATBase64BinaryOrDerivedImpl() override;

  static const XMLCh* getPrimitiveName() { return XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_BASE64BINARY; }
  static const XMLCh* equalsOperation() { return u"ATBase64BinaryOrDerivedImpl::equals"; }
  /// The hexadecimal text of the octets of a canonical Base64 text.
  static std::u16string reencode(const XMLCh* canonical, XPath2MemoryManager* mm);
};
