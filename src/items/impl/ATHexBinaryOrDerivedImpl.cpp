// xs:hexBinary values: upper-case digits, and the Base64 form of their octets.
#include <vantor/items/impl/ATHexBinaryOrDerivedImpl.hpp>

#include <vantor/context/StaticContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/util/Base64.hpp>
#include <xercesc/util/HexBin.hpp>
#include <xercesc/util/XMLString.hpp>

#include <string>

// Stores hexBinary text in upper case, so that one octet sequence has one spelling, and converts
// it to Base64 on request. The constructor hands the canonical text to the binary base; reencode
// later takes such text back and goes through the raw octets.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh* canonicalHex(const XMLCh* text, XPath2MemoryManager* mm) {
  if (text == nullptr) return nullptr;
  // upperCase changes its argument in place, so it works on a copy; the pooled string is what
  // callers keep.
  XMLCh* copy = XMLString::replicate(text, mm);
  XMLString::upperCase(copy);
  const XMLCh* pooled = mm->getPooledString(copy);
  mm->deallocate(copy);
  return pooled;
}

}  // namespace

ATHexBinaryOrDerivedImpl::ATHexBinaryOrDerivedImpl(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                                   const StaticContext* context)
  : ATBinaryImpl(typeURI, typeName, canonicalHex(value, context->getMemoryManager())) {}

ATHexBinaryOrDerivedImpl::~ATHexBinaryOrDerivedImpl() = default;

std::u16string ATHexBinaryOrDerivedImpl::reencode(const XMLCh* canonical, XPath2MemoryManager* mm) {
  std::u16string base64;
  XMLByte* octets = canonical == nullptr ? nullptr : HexBin::decodeToXMLByte(canonical, mm);
  // Null or undecodable text gives an empty result, not an error.
  if (octets == nullptr) return base64;
  XMLSize_t encodedLength = 0;
  // Two hex digits make one octet: "0AFF" has length 4 and encodes 2 octets.
  XMLByte* encoded = Base64::encode(octets, XMLString::stringLen(canonical) / 2, &encodedLength, mm);
  // The Xerces encoder breaks its output into lines, and the line feeds are dropped here.
  for (XMLSize_t i = 0; encoded != nullptr && i < encodedLength; ++i)
    if (encoded[i] != '\n') base64.push_back(encoded[i]);
  mm->deallocate(encoded);
  mm->deallocate(octets);
  return base64;
}
