// xs:base64Binary values: the canonical encoding of the octets, and their hexadecimal form.
#include <vantor/items/impl/ATBase64BinaryOrDerivedImpl.hpp>

#include "items/impl/ValueUtils.hpp"

#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/util/Base64.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <string>

// Brings base64 text to a single canonical form by decoding it and encoding the octets again, so
// that equal octets get equal texts. The constructor does this before the base class receives the
// value, and ATBinaryImpl compares those texts directly. For a cast to hexBinary the base class
// calls reencode, which decodes the canonical text once more.
XERCES_CPP_NAMESPACE_USE

namespace {

// Octets allocated from `mm`, or null when the text does not decode.
XMLByte* decodeBase64(const XMLCh* text, XMLSize_t& length, MemoryManager* mm) {
  // The decoder reads bytes up to a terminating zero, which c_str supplies.
  std::string narrow;
  for (const XMLCh* p = text; *p != 0; ++p) narrow.push_back(static_cast<char>(*p & 0xFF));
  // Conf_Schema selects the lexical rules of XML Schema instead of those of the MIME encoding.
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
  // Zero octets skip the encoder, and the null left in encoded turns into the empty text below.
  XMLByte* encoded = length == 0 ? nullptr : Base64::encode(octets, length, &encodedLength, mm);
  mm->deallocate(octets);
  if (encoded == nullptr) return XMLUni::fgZeroLenString;
  // encodedLength still counts the line breaks, so it is an upper bound for the canonical text;
  // the extra unit holds the final zero.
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
  : ATBinaryImpl(typeURI, typeName, canonicalBase64(value, context->getMemoryManager())) {}

ATBase64BinaryOrDerivedImpl::~ATBase64BinaryOrDerivedImpl() = default;

std::u16string ATBase64BinaryOrDerivedImpl::reencode(const XMLCh* canonical, XPath2MemoryManager* mm) {
  std::u16string hex;
  // Empty text means zero octets, whose hexadecimal form is empty too.
  if (*canonical == 0) return hex;
  XMLSize_t length = 0;
  XMLByte* octets = decodeBase64(canonical, length, mm);
  static const char digits[] = "0123456789ABCDEF";
  for (XMLSize_t i = 0; octets != nullptr && i < length; ++i) {
    // The high half of the octet comes first: "TQ==" decodes to 0x4D and gives "4D".
    hex.push_back(static_cast<XMLCh>(digits[octets[i] >> 4]));
    hex.push_back(static_cast<XMLCh>(digits[octets[i] & 0xF]));
  }
  mm->deallocate(octets);
  return hex;
}
