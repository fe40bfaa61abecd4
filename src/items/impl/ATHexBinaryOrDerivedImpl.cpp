// xs:hexBinary values: upper-case digits, and the cast to Base64.
#include <vantor/items/impl/ATHexBinaryOrDerivedImpl.hpp>

#include "items/impl/ValueUtils.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/impl/ATBase64BinaryOrDerivedImpl.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/util/Base64.hpp>
#include <xercesc/util/HexBin.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh* canonicalHex(const XMLCh* text, XPath2MemoryManager* mm) {
  if (text == nullptr) return nullptr;
  XMLCh* copy = XMLString::replicate(text, mm);
  XMLString::upperCase(copy);
  const XMLCh* pooled = mm->getPooledString(copy);
  mm->deallocate(copy);
  return pooled;
}

}  // namespace

ATHexBinaryOrDerivedImpl::ATHexBinaryOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                                   const StaticContext* context)
  : value_(canonicalHex(value, context->getMemoryManager())), typeName_(typeName), typeURI_(typeURI) {}

ATHexBinaryOrDerivedImpl::~ATHexBinaryOrDerivedImpl() = default;

const XMLCh* ATHexBinaryOrDerivedImpl::asString(const DynamicContext*) const {
  return value_;
}

bool ATHexBinaryOrDerivedImpl::equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const {
  if (target->getPrimitiveTypeIndex() != AOT_HEX_BINARY) raiseEqualityNotSupported(u"ATHexBinaryOrDerivedImpl::equals");
  return compare(target, context) == 0;
}

int ATHexBinaryOrDerivedImpl::compare(const AnyAtomicType::Ptr& other, const DynamicContext* context) const {
  return XMLString::compareString(value_, other->asString(context));
}

AnyAtomicType::Ptr ATHexBinaryOrDerivedImpl::castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                                            const XMLCh* targetTypeName,
                                                            const DynamicContext* context) const {
  if (targetIndex != AOT_BASE64_BINARY)
    return AnyAtomicType::castAsInternal(targetIndex, targetTypeURI, targetTypeName, context);
  XPath2MemoryManager* mm = context->getMemoryManager();
  std::u16string base64;
  XMLByte* octets = value_ == nullptr ? nullptr : HexBin::decodeToXMLByte(value_, mm);
  if (octets != nullptr) {
    XMLSize_t encodedLength = 0;
    XMLByte* encoded = Base64::encode(octets, XMLString::stringLen(value_) / 2, &encodedLength, mm);
    for (XMLSize_t i = 0; encoded != nullptr && i < encodedLength; ++i)
      if (encoded[i] != '\n') base64.push_back(encoded[i]);
    mm->deallocate(encoded);
    mm->deallocate(octets);
  }
  targetTypeOrPrimitive(targetTypeURI, targetTypeName, ATBase64BinaryOrDerivedImpl::getPrimitiveName());
  return new ATBase64BinaryOrDerivedImpl(targetTypeURI, targetTypeName, base64.c_str(), context);
}
