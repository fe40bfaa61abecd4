// Small operations on XMLCh strings: pooled concatenation, case, URIs, whitespace, source reading.
#pragma once

#include <vantor/memory/VantorAllocator.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class BinInputStream;
class InputSource;
class MemoryManager;
class XMLBuffer;
XERCES_CPP_NAMESPACE_END

class XPath2MemoryManager;

/// Unless said otherwise, results are pooled in `mm` and a null argument
/// counts as the empty string.
class XPath2Utils {
public:
  using StringVector = std::vector<const XMLCh*, VantorAllocator<const XMLCh*>>;

  static const XMLCh* concatStrings(const XMLCh* a, const XMLCh* b, XPath2MemoryManager* mm);
  static const XMLCh* concatStrings(const XMLCh* a, XMLCh ch, XPath2MemoryManager* mm);
  static const XMLCh* concatStrings(const XMLCh* a, const XMLCh* b, const XMLCh* c, XPath2MemoryManager* mm);
  static const XMLCh* asStr(XMLCh ch, XPath2MemoryManager* mm);

  /// `count` units of `s` from `offset`; the caller keeps them within `s`.
  /// A null `s` raises `MiscException`.
  static const XMLCh* subString(const XMLCh* s, unsigned int offset, unsigned int count, XPath2MemoryManager* mm);
  /// `s` without `count` units from `offset`; null for a null `s`.
  static const XMLCh* deleteData(const XMLCh* s, unsigned int offset, unsigned int count, XPath2MemoryManager* mm);

  static const XMLCh* toLower(const XMLCh* s, XPath2MemoryManager* mm);
  static const XMLCh* toUpper(const XMLCh* s, XPath2MemoryManager* mm);
  static const XMLCh* toCollapsedWS(const XMLCh* s, XPath2MemoryManager* mm);
  /// CR LF and lone CR become LF. Allocated in `mm`, not pooled; "" for null.
  static const XMLCh* normalizeEOL(const XMLCh* s, XPath2MemoryManager* mm);

  /// True when `values` holds `s` (same pointer or equal text).
  static bool containsString(const StringVector& values, const XMLCh* s);
  /// The pooled maximal runs of `s` free of space, tab, CR and LF, in order.
  static StringVector getVal(const XMLCh* s, XPath2MemoryManager* mm);
  /// Appends the decimal digits of `n`.
  static void numToBuf(unsigned int n, XERCES_CPP_NAMESPACE::XMLBuffer& buffer);

  /// Percent-escapes every unit outside the unreserved set (and, when
  /// `escapeReserved` is false, outside the reserved set too); null for null or "".
  static const XMLCh* escapeURI(const XMLCh* s, bool escapeReserved, XPath2MemoryManager* mm);
  /// Whether `s` (not null) is a valid URI or relative reference once spaces are escaped.
  static bool isValidURI(const XMLCh* s, XPath2MemoryManager* mm);

  /// Decodes the whole stream into `buffer` (appending). The decoder is the
  /// given encoding, else the charset of the stream's content type, else
  /// (with `sniffXML`) the XML encoding probe, else UTF-8. An encoding
  /// without a transcoder, and a stream that ends inside a character, raise
  /// Xerces-C's `TranscodingException`; other bytes the decoder refuses
  /// raise what the transcoder raises.
  static void readSource(XERCES_CPP_NAMESPACE::BinInputStream* stream, XERCES_CPP_NAMESPACE::MemoryManager* mm,
                         XERCES_CPP_NAMESPACE::XMLBuffer& buffer, const XMLCh* encoding = nullptr,
                         bool sniffXML = false);
  /// As above over the source's stream and declared encoding; false when the
  /// source gives no stream.
  static bool readSource(const XERCES_CPP_NAMESPACE::InputSource& source, XERCES_CPP_NAMESPACE::MemoryManager* mm,
                         XERCES_CPP_NAMESPACE::XMLBuffer& buffer, bool sniffXML = false);
};
