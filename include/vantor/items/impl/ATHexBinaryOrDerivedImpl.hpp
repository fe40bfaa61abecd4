// xs:hexBinary values and the values of types derived from it.
#pragma once

#include <vantor/items/ATHexBinaryOrDerived.hpp>
#include <vantor/items/impl/ATBinaryImpl.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <string>

class ATBase64BinaryOrDerivedImpl;
class ATHexBinaryOrDerivedImpl;
class XPath2MemoryManager;
extern template class ATBinaryImpl<ATHexBinaryOrDerived, ATHexBinaryOrDerivedImpl, AnyAtomicTypeEnums::AOT_HEX_BINARY>;

/// Holds upper-case hexadecimal digits (see `ATBinaryImpl`).
class ATHexBinaryOrDerivedImpl
  : public ATBinaryImpl<ATHexBinaryOrDerived, ATHexBinaryOrDerivedImpl, AnyAtomicTypeEnums::AOT_HEX_BINARY> {
public:
  typedef ATBase64BinaryOrDerivedImpl Other;

  /// The text is not checked (the datatype factory validates it).
  ATHexBinaryOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                           const StaticContext* context);
  ~ATHexBinaryOrDerivedImpl() override;

  static const XMLCh* getPrimitiveName() { return XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_HEXBINARY; }
  static const XMLCh* equalsOperation() { return u"ATHexBinaryOrDerivedImpl::equals"; }
  /// The Base64 text of the octets of an upper-case hexadecimal text.
  static std::u16string reencode(const XMLCh* canonical, XPath2MemoryManager* mm);
};
