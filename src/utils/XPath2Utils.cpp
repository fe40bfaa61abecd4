// String utilities; concatenations build in one arena buffer and pool once.
#include <vantor/utils/XPath2Utils.hpp>

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/framework/XMLRecognizer.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/Janitor.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/TranscodingException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/util/XMLUri.hpp>
#include <xercesc/util/regx/Match.hpp>
#include <xercesc/util/regx/RegularExpression.hpp>

#include <cstring>
#include <memory>
#include <string_view>

// Provides the string helpers for joining, cutting, case and whitespace mapping, splitting and URI
// escaping, and decodes byte streams into text. Most helpers build their result in a temporary
// XMLBuffer and return a pooled string, which the caller does not free. Stream reading instead
// appends to the caller's buffer: it first settles on an encoding, then feeds blocks of bytes
// through a transcoder until nothing more comes out.
XERCES_CPP_NAMESPACE_USE

namespace {

// Lets null count as the empty string, so the callers can append without testing for it.
const XMLCh* orEmpty(const XMLCh* s) {
  return s == nullptr ? XMLUni::fgZeroLenString : s;
}

const XMLCh* pool(const XMLBuffer& buffer, XPath2MemoryManager* mm) {
  return mm->getPooledString(buffer.getRawBuffer(), static_cast<unsigned int>(buffer.getLen()));
}

bool isUnreserved(XMLCh c) {
  if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return true;
  // The percent sign is in this set, so escapes already present survive: "a%20b" is not turned
  // into "a%2520b".
  return std::u16string_view(u"!#%'()*-._~").find(c) != std::u16string_view::npos;
}

bool isReserved(XMLCh c) {
  return std::u16string_view(u"$&+,/:;=?@[]").find(c) != std::u16string_view::npos;
}

// Applies an in-place Xerces-C transformation to a copy and pools the result.
template <class Transform>
const XMLCh* mapCopy(const XMLCh* s, XPath2MemoryManager* mm, Transform transform) {
  XMLBuffer buffer(1023, mm);
  buffer.append(orEmpty(s));
  // The transformation edits the buffer's own storage, so it must not lengthen the text. The
  // result is pooled up to its terminator, not by the buffer's recorded length, because collapsing
  // whitespace can shorten it.
  XMLCh* raw = const_cast<XMLCh*>(buffer.getRawBuffer());
  transform(raw);
  return mm->getPooledString(raw);
}

constexpr XMLSize_t readBlock = 1024;

// The charset parameter of a content type such as `text/plain; charset="ISO-8859-1"`, or null.
XMLCh* charsetOf(const XMLCh* contentType, MemoryManager* mm) {
  if (contentType == nullptr) return nullptr;
  // The parameter must follow a semicolon, and its name matches in either case. An unquoted value
  // ends at a space or semicolon; the quoted alternative allows both inside the quotes.
  RegularExpression regex(u".*; *charset=([^ ;]*|\"[^\"]*\").*", u"iH", XMLPlatformUtils::fgMemoryManager);
  Match match;
  if (!regex.matches(contentType, &match) || match.getStartPos(1) < 0) return nullptr;
  XMLSize_t start = static_cast<XMLSize_t>(match.getStartPos(1));
  XMLSize_t end = static_cast<XMLSize_t>(match.getEndPos(1));
  // Drops the quotes: a value "utf-8" with its quotes spans 7 units and leaves 5. For a lone
  // quote, start catches up with end and the inner test keeps the length at zero instead of below
  // it.
  if (end > start && contentType[start] == u'"') {
    ++start;
    if (end > start) --end;
  }
  XMLCh* charset = static_cast<XMLCh*>(mm->allocate((end - start + 1) * sizeof(XMLCh)));
  std::memcpy(charset, contentType + start, (end - start) * sizeof(XMLCh));
  charset[end - start] = 0;
  return charset;
}

// Throws when the encoding has no transcoder, so the result is not null. The caller owns it, and
// readBlock must stay the size of the blocks it is given.
XMLTranscoder* makeTranscoder(const XMLCh* encoding, MemoryManager* mm) {
  XMLTransService::Codes code = XMLTransService::Ok;
  XMLTranscoder* transcoder = XMLPlatformUtils::fgTransService->makeNewTranscoderFor(encoding, code, readBlock, mm);
  if (transcoder == nullptr) ThrowXMLwithMemMgr1(TranscodingException, XMLExcepts::Trans_CantCreateCvtrFor, encoding, mm);
  return transcoder;
}

}  // namespace

const XMLCh* XPath2Utils::concatStrings(const XMLCh* a, const XMLCh* b, XPath2MemoryManager* mm) {
  XMLBuffer buffer(1023, mm);
  buffer.append(orEmpty(a));
  buffer.append(orEmpty(b));
  return pool(buffer, mm);
}

const XMLCh* XPath2Utils::concatStrings(const XMLCh* a, XMLCh ch, XPath2MemoryManager* mm) {
  XMLBuffer buffer(1023, mm);
  buffer.append(orEmpty(a));
  buffer.append(ch);
  return pool(buffer, mm);
}

const XMLCh* XPath2Utils::concatStrings(const XMLCh* a, const XMLCh* b, const XMLCh* c, XPath2MemoryManager* mm) {
  XMLBuffer buffer(1023, mm);
  buffer.append(orEmpty(a));
  buffer.append(orEmpty(b));
  buffer.append(orEmpty(c));
  return pool(buffer, mm);
}

const XMLCh* XPath2Utils::asStr(XMLCh ch, XPath2MemoryManager* mm) {
  return mm->getPooledString(&ch, 1);
}

// Only null is checked: offset and count must lie within the string.
const XMLCh* XPath2Utils::subString(const XMLCh* s, unsigned int offset, unsigned int count, XPath2MemoryManager* mm) {
  if (s == nullptr) VANTOR_RAISE(MiscException, u"XPath2Utils:subString", u"Cannot take substring of null string", nullptr);
  return mm->getPooledString(s + offset, count);
}

const XMLCh* XPath2Utils::deleteData(const XMLCh* s, unsigned int offset, unsigned int count, XPath2MemoryManager* mm) {
  if (s == nullptr) return nullptr;
  const XMLSize_t length = XMLString::stringLen(s);
  // An offset at or past the end deletes nothing, so the whole string is pooled.
  if (offset >= length) return mm->getPooledString(s);
  // A count reaching past the end is clamped. With "hello" and offset 1, a count of 2 gives end 3
  // and "hlo", while a count of 9 gives end 5 and "h".
  const XMLSize_t end = offset + static_cast<XMLSize_t>(count) < length ? offset + count : length;
  XMLBuffer buffer(1023, mm);
  if (offset != 0) buffer.append(s, offset);  // append(p, 0) would append all of p
  buffer.append(s + end);
  return pool(buffer, mm);
}

const XMLCh* XPath2Utils::toLower(const XMLCh* s, XPath2MemoryManager* mm) {
  return mapCopy(s, mm, [](XMLCh* raw) { XMLString::lowerCase(raw); });
}

const XMLCh* XPath2Utils::toUpper(const XMLCh* s, XPath2MemoryManager* mm) {
  return mapCopy(s, mm, [](XMLCh* raw) { XMLString::upperCase(raw); });
}

const XMLCh* XPath2Utils::toCollapsedWS(const XMLCh* s, XPath2MemoryManager* mm) {
  return mapCopy(s, mm, [mm](XMLCh* raw) { XMLString::collapseWS(raw, mm); });
}

// Turns CR LF pairs and lone CRs into LF. The result is never longer than the input, so length + 1
// units suffice. Unlike most results here it is a fresh allocation, not a pooled string, and null
// input gives an empty one.
const XMLCh* XPath2Utils::normalizeEOL(const XMLCh* s, XPath2MemoryManager* mm) {
  const XMLSize_t length = s == nullptr ? 0 : XMLString::stringLen(s);
  XMLCh* out = static_cast<XMLCh*>(mm->allocate((length + 1) * sizeof(XMLCh)));
  XMLCh* o = out;
  for (XMLSize_t i = 0; i < length; ++i) {
    if (s[i] == u'\r') {
      *o++ = u'\n';
      // Skips the LF of a pair, so "a\r\nb\rc" becomes "a\nb\nc" with no doubled line end.
      if (i + 1 < length && s[i + 1] == u'\n') ++i;
    } else {
      *o++ = s[i];
    }
  }
  *o = 0;
  return out;
}

// Null and the empty string count as equal here. Comparing pointers first saves the character
// comparison when both are the same string.
bool XPath2Utils::containsString(const StringVector& values, const XMLCh* s) {
  for (const XMLCh* v : values)
    if (v == s || XMLString::equals(orEmpty(v), orEmpty(s))) return true;
  return false;
}

// Splits at runs of space, tab, CR and LF: " a  b " gives "a" and "b". Null or blank input gives
// an empty vector.
XPath2Utils::StringVector XPath2Utils::getVal(const XMLCh* s, XPath2MemoryManager* mm) {
  StringVector runs{VantorAllocator<const XMLCh*>(mm)};
  if (s == nullptr) return runs;
  auto isSeparator = [](XMLCh c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  const XMLCh* p = s;
  while (*p != 0) {
    while (*p != 0 && isSeparator(*p)) ++p;
    const XMLCh* start = p;
    while (*p != 0 && !isSeparator(*p)) ++p;
    // Trailing whitespace leaves start and p together at the terminator, and that empty run must
    // not be added.
    if (p != start) runs.push_back(mm->getPooledString(start, static_cast<unsigned int>(p - start)));
  }
  return runs;
}

void XPath2Utils::numToBuf(unsigned int n, XMLBuffer& buffer) {
  // Ten digits hold the largest 32-bit value, 4294967295, and the eleventh place is for the
  // terminator.
  XMLCh digits[11];
  int i = 10;
  digits[i] = 0;
  // Digits are filled in from the back, lowest first. Testing after the step makes 0 come out as
  // "0" instead of nothing.
  do {
    digits[--i] = static_cast<XMLCh>(u'0' + n % 10);
    n /= 10;
  } while (n != 0);
  buffer.append(digits + i);
}

const XMLCh* XPath2Utils::escapeURI(const XMLCh* s, bool escapeReserved, XPath2MemoryManager* mm) {
  // Empty input gives null, not an empty string, so callers must be ready for null.
  if (s == nullptr || *s == 0) return nullptr;
  static const XMLCh hex[] = u"0123456789ABCDEF";
  XMLBuffer buffer(1023, mm);
  for (const XMLCh* p = s; *p != 0; ++p) {
    // Reserved characters such as "/" and "?" pass unchanged only when escapeReserved is false.
    if (isUnreserved(*p) || (!escapeReserved && isReserved(*p))) {
      buffer.append(*p);
      continue;
    }
    // Meant for units below 256; wider units keep their low byte, as the callers never pass them.
    buffer.append(u'%');
    // The high four bits come first: a space, 0x20, becomes "%20".
    buffer.append(hex[(*p >> 4) & 0xF]);
    buffer.append(hex[*p & 0xF]);
  }
  return pool(buffer, mm);
}

// Spaces are tolerated by checking a copy in which each one is written as "%20". Relative
// references can pass because a base URI is declared to exist. The argument must not be null.
bool XPath2Utils::isValidURI(const XMLCh* s, XPath2MemoryManager* mm) {
  XMLBuffer buffer(1023, mm);
  for (const XMLCh* p = s; *p != 0; ++p) {
    if (*p == u' ')
      buffer.append(u"%20");
    else
      buffer.append(*p);
  }
  return XMLUri::isValidURI(/*haveBaseURI=*/true, buffer.getRawBuffer(), /*bAllowSpaces=*/false);
}

// Picks the encoding in a fixed order: the one passed in, the charset of the content type, a probe
// of the first bytes if sniffXML is set, and finally UTF-8. Decoded text is appended to what
// buffer already holds.
void XPath2Utils::readSource(BinInputStream* stream, MemoryManager* mm, XMLBuffer& buffer, const XMLCh* encoding,
                             bool sniffXML) {
  XMLByte bytes[readBlock];
  XMLSize_t byteCount = 0;

  std::unique_ptr<XMLTranscoder> transcoder;
  if (encoding != nullptr) {
    transcoder.reset(makeTranscoder(encoding, mm));
  } else if (XMLCh* charset = charsetOf(stream->getContentType(), mm)) {
    // Frees the charset name even when makeTranscoder throws.
    ArrayJanitor<XMLCh> charsetGuard(charset, mm);
    transcoder.reset(makeTranscoder(charset, mm));
  } else if (sniffXML) {
    // The probed bytes stay in the array and are counted in byteCount, so the loop below decodes
    // them too instead of losing the start of the text.
    byteCount = stream->readBytes(bytes, readBlock);
    const XMLRecognizer::Encodings probed = XMLRecognizer::basicEncodingProbe(bytes, byteCount);
    transcoder.reset(makeTranscoder(XMLRecognizer::nameForEncoding(probed, mm), mm));
  } else {
    transcoder.reset(makeTranscoder(XMLUni::fgUTF8EncodingString, mm));
  }

  XMLCh chars[readBlock];
  unsigned char charSizes[readBlock];
  for (;;) {
    XMLSize_t readNow = 0;
    // After a full probe there is no room left, so the first round decodes without reading.
    if (byteCount < readBlock) {
      readNow = stream->readBytes(bytes + byteCount, readBlock - byteCount);
      byteCount += readNow;
    }
    XMLSize_t eaten = 0;
    const XMLSize_t made = transcoder->transcodeFrom(bytes, byteCount, chars, readBlock, eaten, charSizes);
    // Both conditions are needed: a round that read nothing may still produce characters from
    // bytes already held.
    if (readNow == 0 && made == 0) break;
    if (made != 0) buffer.append(chars, made);  // append(p, 0) would append all of p
    // An incomplete multi-byte character waits at the front for the next read.
    std::memmove(bytes, bytes + eaten, byteCount - eaten);
    // If a block ends after the first byte of a two-byte character, eaten is 1023, one byte moves
    // to the front, and the next read asks for 1023 more.
    byteCount -= eaten;
  }
  // Bytes still waiting at the end of the stream begin a character that never ends.
  if (byteCount != 0) ThrowXMLwithMemMgr(TranscodingException, XMLExcepts::Trans_BadSrcSeq, mm);
}

bool XPath2Utils::readSource(const InputSource& source, MemoryManager* mm, XMLBuffer& buffer, bool sniffXML) {
  // A source that cannot be opened gives false, whereas undecodable content throws.
  std::unique_ptr<BinInputStream> stream(source.makeStream());
  if (!stream) return false;
  readSource(stream.get(), mm, buffer, source.getEncoding(), sniffXML);
  return true;
}
