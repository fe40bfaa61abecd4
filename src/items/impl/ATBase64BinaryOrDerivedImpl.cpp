// xs:base64Binary values: the canonical encoding of the octets, and the cast to hexadecimal.
#include <vantor/items/impl/ATBase64BinaryOrDerivedImpl.hpp>

#include "items/impl/ValueUtils.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/impl/ATHexBinaryOrDerivedImpl.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/util/Base64.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

// Octets allocated from `mm`, or null when the text does not decode.
XMLByte* decodeBase64(const XMLCh* text, XMLSize_t& length, MemoryManager* mm) {
  std::string narrow;
  for (const XMLCh* p = text; *p != 0; ++p) narrow.push_back(static_cast<char>(*p & 0xFF));
  return Base64::decode(reinterpret_cast<const XMLByte*>(narrow.c_str()), &length, mm, Base64::Conf_Schema);
}

// The encoder breaks its output into lines: the canonical text has no white space.
const XMLCh* canonicalBase64(const XMLCh* text, XPath2MemoryManager* mm) {
  if (text == nullptr || *text == 0) return XMLUni::fgZeroLenString;
  XMLSize_t length = 0;
  XMLByte* octets = decodeBase64(text, length, mm);
  if (octets == nullptr) {
    VANTOR_RAISE(XPath2TypeCastException, u"ATBase64BinaryOrDerivedImpl::ATBase64BinaryOrDerivedImpl",
                 u"Invalid representation of base64Binary [err:FORG0001]", nullptr);
  }
  XMLSize_t encodedLength = 0;
  XMLByte* encoded = length == 0 ? nullptr : Base64::encode(octets, length, &encodedLength, mm);
  mm->deallocate(octets);
  if (encoded == nullptr) return XMLUni::fgZeroLenString;
  XMLCh* canonical = static_cast<XMLCh*>(mm->allocate((encodedLength + 1) * sizeof(XMLCh)));
  XMLCh* out = canonical;
  for (XMLSize_t i = 0; i < encodedLength; ++i)
    if (!isXMLWhitespace(encoded[i])) *out++ = encoded[i];
  *out = 0;
  mm->deallocate(encoded);
  return canonical;
}

}  // namespace

ATBase64BinaryOrDerivedImpl::ATBase64BinaryOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName,
                                                         const XMLCh* value, const StaticContext* context)
  : value_(canonicalBase64(value, context->getMemoryManager())), typeName_(typeName), typeURI_(typeURI) {}

ATBase64BinaryOrDerivedImpl::~ATBase64BinaryOrDerivedImpl() = default;

const XMLCh* ATBase64BinaryOrDerivedImpl::asString(const DynamicContext*) const {
  return value_;
}

bool ATBase64BinaryOrDerivedImpl::equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const {
  if (target->getPrimitiveTypeIndex() != AOT_BASE64_BINARY)
    raiseEqualityNotSupported(u"ATBase64BinaryOrDerivedImpl::equals");
  return compare(target, context) == 0;
}

int ATBase64BinaryOrDerivedImpl::compare(const AnyAtomicType::Ptr& other, const DynamicContext* context) const {
  return XMLString::compareString(value_, other->asString(context));
}

AnyAtomicType::Ptr ATBase64BinaryOrDerivedImpl::castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                                               const XMLCh* targetTypeName,
                                                               const DynamicContext* context) const {
  if (targetIndex != AOT_HEX_BINARY)
    return AnyAtomicType::castAsInternal(targetIndex, targetTypeURI, targetTypeName, context);
  XPath2MemoryManager* mm = context->getMemoryManager();
  std::u16string hex;
  if (*value_ != 0) {
    XMLSize_t length = 0;
    XMLByte* octets = decodeBase64(value_, length, mm);
    static const char digits[] = "0123456789ABCDEF";
    for (XMLSize_t i = 0; octets != nullptr && i < length; ++i) {
      hex.push_back(static_cast<XMLCh>(digits[octets[i] >> 4]));
      hex.push_back(static_cast<XMLCh>(digits[octets[i] & 0xF]));
    }
    mm->deallocate(octets);
  }
  targetTypeOrPrimitive(targetTypeURI, targetTypeName, ATHexBinaryOrDerivedImpl::getPrimitiveName());
  return new ATHexBinaryOrDerivedImpl(targetTypeURI, targetTypeName, hex.c_str(), context);
}
