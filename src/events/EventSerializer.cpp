// XML text from an event stream, through Xerces-C's formatter.
#include <vantor/events/EventSerializer.hpp>

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/exceptions/XQException.hpp>

#include <xercesc/framework/XMLFormatter.hpp>
#include <xercesc/util/Janitor.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/TranscodingException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

XERCES_CPP_NAMESPACE_USE

namespace {

// The encodings whose transcoders write every character.
bool writesEveryCharacter(const XMLCh* encoding) {
  const XMLCh* const names[] = {XMLUni::fgUTF8EncodingString,   XMLUni::fgUTF8EncodingString2,
                                XMLUni::fgUTF16EncodingString,  XMLUni::fgUTF16EncodingString2,
                                XMLUni::fgUTF16LEncodingString, XMLUni::fgUTF16LEncodingString2,
                                XMLUni::fgUTF16BEncodingString, XMLUni::fgUTF16BEncodingString2};
  for (const XMLCh* name : names) {
    if (XMLString::compareIString(encoding, name) == 0) return true;
  }
  return false;
}

bool isUTF8(const XMLCh* encoding) {
  return XMLString::compareIString(encoding, XMLUni::fgUTF8EncodingString) == 0 ||
         XMLString::compareIString(encoding, XMLUni::fgUTF8EncodingString2) == 0;
}

bool isSurrogate(XMLCh c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

bool isLeadSurrogate(XMLCh c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

bool isTrailSurrogate(XMLCh c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// C1 controls, and the line separator an XML 1.1 reader turns into a line
// feed: references in text and values whatever the version, so that any
// reader gets them back.
bool isReferencedControl(XMLCh c) {
  return (c >= 0x7F && c <= 0x9F) || c == 0x2028;
}

// C0 controls other than tab and line ends: XML 1.1 has them as references
// only, XML 1.0 not at all.
bool isRestrictedControl(XMLCh c) {
  return c < 0x20 && c != 0x9 && c != 0xA && c != 0xD;
}

bool isNonCharacter(XMLCh c) {
  return c == 0xFFFE || c == 0xFFFF;
}

// Every character either escaping may change (the controls among them in XML
// 1.1), the halves of surrogate pairs and the characters no XML has.
bool needsCare(XMLCh c) {
  static constexpr auto ascii = [] {
    std::array<bool, 0x80> care{};
    for (int i = 0; i < 0x20; ++i) care[i] = true;
    care[u'&'] = care[u'<'] = care[u'>'] = care[u'"'] = care[0x7F] = true;
    return care;
  }();
  if (c < 0x80) return ascii[c];
  return c <= 0x9F || c == 0x2028 || isSurrogate(c) || isNonCharacter(c);
}

// "&#x" and the upper-case hexadecimal digits, as the formatter writes a reference.
template <class Unit>
constexpr Unit* putReference(Unit* out, unsigned int c) {
  *out++ = '&';
  *out++ = '#';
  *out++ = 'x';
  int shift = 12;
  while (shift > 0 && (c >> shift) == 0) shift -= 4;
  for (; shift >= 0; shift -= 4) *out++ = static_cast<Unit>("0123456789ABCDEF"[c >> shift & 0xF]);
  *out++ = ';';
  return out;
}

// A surrogate pair's code point.
unsigned int codePoint(XMLCh lead, XMLCh trail) {
  return 0x10000 + ((lead - 0xD800u) << 10) + (trail - 0xDC00u);
}

// The UTF-8 of a character outside ASCII (a code point beyond the BMP from a pair).
XMLByte* putUTF8(XMLByte* out, unsigned int c) {
  if (c < 0x800) {
    *out++ = static_cast<XMLByte>(0xC0 | c >> 6);
  } else if (c < 0x10000) {
    *out++ = static_cast<XMLByte>(0xE0 | c >> 12);
    *out++ = static_cast<XMLByte>(0x80 | (c >> 6 & 0x3F));
  } else {
    *out++ = static_cast<XMLByte>(0xF0 | c >> 18);
    *out++ = static_cast<XMLByte>(0x80 | (c >> 12 & 0x3F));
    *out++ = static_cast<XMLByte>(0x80 | (c >> 6 & 0x3F));
  }
  *out++ = static_cast<XMLByte>(0x80 | (c & 0x3F));
  return out;
}

// What an ASCII character becomes in text or a value: itself (length 0), a
// reference (its length), or refused.
struct Escape {
  static constexpr std::uint8_t refused = 0xFF;
  // Itself, but not where a null character ends the text.
  static constexpr std::uint8_t raw = 0xFE;
  std::uint8_t length;
  char text[7];
};

// The longest output of one UTF-16 unit: "&#xFFFF;".
constexpr unsigned int longestEscape = 8;

using EscapeTable = std::array<Escape, 0x80>;

constexpr Escape escapeOf(const char* text) {
  Escape e{};
  while (text[e.length] != 0) {
    e.text[e.length] = text[e.length];
    ++e.length;
  }
  return e;
}

// The formatter's escaping of ASCII: references for &, < and > in text and
// &, < and " in values, for carriage returns, for tabs and line feeds in
// values, and for the other controls where XML 1.1 allows them but the null
// character, which it writes as it is.
constexpr EscapeTable escapeTable(bool value, bool xml11) {
  EscapeTable table{};
  for (unsigned int c = 0; c < 0x20; ++c) {
    if (c == 0 && xml11) {
      table[c].length = Escape::raw;
      continue;
    }
    if (c == 0x9 || c == 0xA) {
      if (!value) continue;
    } else if (c != 0xD && !xml11) {
      table[c].length = Escape::refused;
      continue;
    }
    char* end = putReference(table[c].text, c);
    table[c].length = static_cast<std::uint8_t>(end - table[c].text);
  }
  char* end = putReference(table[0x7F].text, 0x7F);
  table[0x7F].length = static_cast<std::uint8_t>(end - table[0x7F].text);
  table[u'&'] = escapeOf("&amp;");
  table[u'<'] = escapeOf("&lt;");
  if (value) {
    table[u'"'] = escapeOf("&quot;");
  } else {
    table[u'>'] = escapeOf("&gt;");
  }
  return table;
}

constexpr EscapeTable text10 = escapeTable(false, false);
constexpr EscapeTable text11 = escapeTable(false, true);
constexpr EscapeTable value10 = escapeTable(true, false);
constexpr EscapeTable value11 = escapeTable(true, true);

#if defined(__SSE2__)
// The bytes of eight units at `out`, and how many of them from the first are
// printable ASCII but &, < and `third` (all eight: 8).
unsigned int copyPlainOfEight(const XMLCh* p, XMLCh third, XMLByte* out) {
  const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Zero where 0x20 <= unit <= 0x7E.
  __m128i care = _mm_subs_epu16(_mm_sub_epi16(units, _mm_set1_epi16(0x20)), _mm_set1_epi16(0x7E - 0x20));
  care = _mm_or_si128(care, _mm_cmpeq_epi16(units, _mm_set1_epi16(u'&')));
  care = _mm_or_si128(care, _mm_cmpeq_epi16(units, _mm_set1_epi16(u'<')));
  care = _mm_or_si128(care, _mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(third))));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
  const unsigned int plain = static_cast<unsigned int>(_mm_movemask_epi8(_mm_cmpeq_epi16(care, _mm_setzero_si128())));
  // Two mask bits a unit.
  return static_cast<unsigned int>(__builtin_ctz(~plain | 0x10000)) / 2;
}
#endif

// ASCII that text or a value takes as it is.
inline bool isPlain(std::size_t c, const EscapeTable& escapes) {
  return c < 0x80 && escapes[c].length == 0;
}

// The unit at `s` of text or a value (with the next one, when the two are a
// pair) as escaped UTF-8 at `out`: the units taken, none when the character
// is refused. Half a pair has no UTF-8 and is a reference, as a character is
// that another encoding lacks. `pairEnds` when no unit follows.
inline unsigned int escapeUnit(const XMLCh* s, bool pairEnds, const EscapeTable& escapes, XMLByte*& out) {
  const unsigned int c = *s;
  if (c < 0x80) {
    const Escape& e = escapes[c];
    if (e.length == 0 || e.length == Escape::raw) {
      *out++ = static_cast<XMLByte>(c);
    } else if (e.length == Escape::refused) {
      return 0;
    } else {
      std::memcpy(out, e.text, sizeof e.text);
      out += e.length;
    }
    return 1;
  }
  if (isSurrogate(static_cast<XMLCh>(c))) {
    if (isLeadSurrogate(static_cast<XMLCh>(c)) && !pairEnds && isTrailSurrogate(s[1])) {
      out = putUTF8(out, codePoint(static_cast<XMLCh>(c), s[1]));
      return 2;
    }
    out = putReference(out, c);
  } else if (isReferencedControl(static_cast<XMLCh>(c))) {
    out = putReference(out, c);
  } else if (isNonCharacter(static_cast<XMLCh>(c))) {
    return 0;
  } else {
    out = putUTF8(out, c);
  }
  return 1;
}

std::u16string hexDigits(XMLCh c, MemoryManager* mm) {
  XMLCh digits[8];
  XMLString::binToText(static_cast<unsigned int>(c), digits, 7, 16, mm);
  XMLString::upperCase(digits);
  return digits;
}

}  // namespace

EventSerializer::EventSerializer(const char* encoding, const char* xmlVersion, XMLFormatTarget* target,
                                 MemoryManager* mm)
  : formatter_(nullptr), target_(target), version_(nullptr), encoding_(nullptr), mm_(mm) {
  ArrayJanitor<XMLCh> version(XMLString::transcode(xmlVersion, mm), mm);
  ArrayJanitor<XMLCh> encodingName(XMLString::transcode(encoding, mm), mm);
  formatter_ = new (mm) XMLFormatter(encodingName.get(), version.get(), target, XMLFormatter::CharEscapes,
                                     XMLFormatter::UnRep_CharRef, mm);
  everyCharacterWritable_ = writesEveryCharacter(encodingName.get());
  utf8_ = isUTF8(encodingName.get());
  xml11_ = XMLString::equals(version.get(), u"1.1");
  version_ = version.release();
  encoding_ = encodingName.release();
}

EventSerializer::EventSerializer(XMLFormatTarget* target, MemoryManager* mm)
  : EventSerializer("UTF-16", "1.1", target, mm) {}

EventSerializer::~EventSerializer() {
  // A stream cut short (by an error in the query, mostly) leaves what came
  // before it on the target. An error there now can only be dropped: the
  // stream has failed already, or its end was never sent.
  try {
    flushUTF8();
  } catch (const XMLException&) {
  } catch (const OutOfMemoryException&) {
  } catch (const std::exception&) {
  }
  delete formatter_;
  mm_->deallocate(version_);
  mm_->deallocate(encoding_);
}

// Names are mostly ASCII: copied here, the rest by `writeMarkupRestUTF8`.
inline void EventSerializer::writeMarkupUTF8(const XMLCh* s) {
  while (utf8Capacity - encodedLength_ >= 16) {
    XMLByte* const out = encoded_ + encodedLength_;
    std::size_t n = 0;
    // Neither a null character nor beyond ASCII.
    for (; n < 16 && s[n] - 1u < 0x7Fu; ++n) out[n] = static_cast<XMLByte>(s[n]);
    encodedLength_ += static_cast<unsigned int>(n);
    s += n;
    if (n < 16) break;
  }
  if (*s != 0) writeMarkupRestUTF8(s);
}

// Each piece is written with its own escaping, so the formatter's current
// settings never matter: markup is written as it is and fails on characters
// the encoding lacks; text and attribute values are escaped and write such
// characters as references. Where the encoding writes every character,
// markup and text are gathered, escaped here as the formatter escapes them,
// and written once per event (UTF-8, encoded here in the same pass, in
// larger pieces): the same bytes in far fewer calls.
void EventSerializer::write(const XMLCh* s, unsigned int length, Mode mode) {
  if (s == nullptr || length == 0) return;
  if (utf8_ && mode != MARKUP) {
    writeEscapedUTF8(s, s + length, mode);
    return;
  }
  if (everyCharacterWritable_) {
    if (mode != MARKUP) {
      writeEscapedHere(s, length, mode);
      return;
    }
    writePending(s, length);
    return;
  }
  switch (mode) {
    case MARKUP:
      formatter_->formatBuf(s, length, XMLFormatter::NoEscapes, XMLFormatter::UnRep_Fail);
      return;
    case TEXT:
    case ATTRIBUTE:
      writeEscapedByFormatter(s, length, mode);
      return;
  }
  VANTOR_UNREACHABLE(u"EventSerializer::write with an unknown mode");
}

void EventSerializer::write(const XMLCh* s, Mode mode) {
  if (s == nullptr) return;
  if (utf8_) {
    if (mode == MARKUP) {
      writeMarkupUTF8(s);
    } else {
      writeEscapedUTF8(s, nullptr, mode);
    }
    return;
  }
  if (mode == MARKUP && everyCharacterWritable_) {
    // Markup pieces are short: copied while they are measured.
    const unsigned int start = pendingLength_;
    unsigned int n = start;
    for (const XMLCh* p = s; *p != 0 && n < pendingCapacity; ++p) pending_[n++] = *p;
    if (s[n - start] == 0) {
      pendingLength_ = n;
      return;
    }
  }
  write(s, static_cast<unsigned int>(std::char_traits<XMLCh>::length(s)), mode);
}

void EventSerializer::writeMarkupRestUTF8(const XMLCh* s) {
  XMLByte* out = encoded_ + encodedLength_;
  // Room for the longest character.
  XMLByte* const full = encoded_ + utf8Capacity - 4;
  for (;; ++s) {
    if (out > full) {
      encodedLength_ = static_cast<unsigned int>(out - encoded_);
      flushUTF8();
      out = encoded_;
    }
    const unsigned int c = *s;
    if (c < 0x80) {
      if (c == 0) break;
      *out++ = static_cast<XMLByte>(c);
    } else if (!isSurrogate(static_cast<XMLCh>(c))) {
      out = putUTF8(out, c);
    } else if (isLeadSurrogate(static_cast<XMLCh>(c)) && isTrailSurrogate(s[1])) {
      out = putUTF8(out, codePoint(static_cast<XMLCh>(c), s[1]));
      ++s;
    } else {
      encodedLength_ = static_cast<unsigned int>(out - encoded_);
      raiseUnrepresentable(static_cast<XMLCh>(c));
    }
  }
  encodedLength_ = static_cast<unsigned int>(out - encoded_);
}

// One pass: printable ASCII is copied (eight units at a time where the
// machine can and the length is known), the rest escaped or encoded. A null
// `end` stands for a text ending in a null character.
void EventSerializer::writeEscapedUTF8(const XMLCh* s, const XMLCh* end, Mode mode) {
  const bool value = mode == ATTRIBUTE;
  const EscapeTable& escapes = value ? (xml11_ ? value11 : value10) : (xml11_ ? text11 : text10);
#if defined(__SSE2__)
  const XMLCh third = value ? u'"' : u'>';
#endif
  for (;;) {
    if (utf8Capacity - encodedLength_ < 64 * longestEscape) flushUTF8();
    XMLByte* out = encoded_ + encodedLength_;
    // However the units turn out, this many fit.
    std::size_t room = (utf8Capacity - encodedLength_) / longestEscape;
    if (end == nullptr) {
      while (room > 0) {
        if (room >= 16) {
          // Plain runs in a loop that counts them, not the room; a unit is
          // read only after one that is not the null character.
          std::size_t plain = 0;
          for (; plain < 16 && isPlain(s[plain], escapes); ++plain) out[plain] = static_cast<XMLByte>(s[plain]);
          s += plain;
          out += plain;
          room -= plain;
          if (plain == 16) continue;
        }
        const std::size_t c = *s;
        --room;
        if (isPlain(c, escapes)) {
          *out++ = static_cast<XMLByte>(c);
          ++s;
          continue;
        }
        if (c == 0) break;
        const unsigned int n = escapeUnit(s, /*pairEnds=*/false, escapes, out);
        if (n == 0) {
          encodedLength_ = static_cast<unsigned int>(out - encoded_);
          raiseNotAllowed(*s);
        }
        s += n;
      }
      encodedLength_ = static_cast<unsigned int>(out - encoded_);
      if (*s == 0) return;
      continue;
    }
    const XMLCh* const stop = static_cast<std::size_t>(end - s) > room ? s + room : end;
    while (s < stop) {
#if defined(__SSE2__)
      const XMLCh* scalarEnd = stop;
      while (stop - s >= 8) {
        const unsigned int plain = copyPlainOfEight(s, third, out);
        s += plain;
        out += plain;
        if (plain == 8) continue;
        // What stopped the copying goes one by one; text beyond ASCII, eight
        // units of it, lest it be tested eight at a time for nothing.
        scalarEnd = plain == 0 && stop - s > 8 ? s + 8 : s + 1;
        break;
      }
#else
      const XMLCh* const scalarEnd = stop;
#endif
      while (s < scalarEnd) {
        const unsigned int n = escapeUnit(s, s + 1 == end, escapes, out);
        if (n == 0) {
          encodedLength_ = static_cast<unsigned int>(out - encoded_);
          raiseNotAllowed(*s);
        }
        s += n;
      }
    }
    encodedLength_ = static_cast<unsigned int>(out - encoded_);
    if (s >= end) return;
  }
}

// The bytes, straight onto the target and followed by the four zero bytes
// the formatter leaves there.
void EventSerializer::flushUTF8() {
  const unsigned int length = encodedLength_;
  if (length == 0) return;
  // Emptied first: a target that fails loses this piece, as a direct write would.
  encodedLength_ = 0;
  std::memset(encoded_ + length, 0, 4);
  target_->writeChars(encoded_, length, formatter_);
}

// UTF-8 has no bytes for half a surrogate pair (Xerces-C's writer garbles the
// next character, or never returns when none follows): as for a character
// any other encoding lacks, markup fails.
void EventSerializer::raiseUnrepresentable(XMLCh c) {
  flushPending();
  XMLCh digits[8];
  XMLString::binToText(static_cast<unsigned int>(c), digits, 7, 16, mm_);
  XMLString::upperCase(digits);
  ThrowXMLwithMemMgr2(TranscodingException, XMLExcepts::Trans_Unrepresentable, digits, encoding_, mm_);
}

void EventSerializer::writePending(const XMLCh* s, unsigned int length) {
  if (length <= pendingCapacity - pendingLength_) {
    std::copy(s, s + length, pending_ + pendingLength_);
    pendingLength_ += length;
    return;
  }
  flushPending();
  if (length <= pendingCapacity) {
    std::copy(s, s + length, pending_);
    pendingLength_ = length;
    return;
  }
  formatter_->formatBuf(s, length, XMLFormatter::NoEscapes, XMLFormatter::UnRep_Fail);
}

void EventSerializer::flushPending() {
  if (utf8_) {
    flushUTF8();
    return;
  }
  const unsigned int length = pendingLength_;
  if (length == 0) return;
  // Emptied first: a target that fails loses this piece, as a direct write would.
  pendingLength_ = 0;
  formatter_->formatBuf(pending_, length, XMLFormatter::NoEscapes, XMLFormatter::UnRep_Fail);
}

// The formatter's references for &, < and > in text and &, < and " in
// values; every other character it escapes (controls, line ends and tabs in
// values, carriage returns in text) is handed to it on its own.
void EventSerializer::writeEscapedHere(const XMLCh* s, unsigned int length, Mode mode) {
  static const XMLCh ampRef[] = u"&amp;";
  static const XMLCh ltRef[] = u"&lt;";
  static const XMLCh gtRef[] = u"&gt;";
  static const XMLCh quotRef[] = u"&quot;";
  const bool value = mode == ATTRIBUTE;
  const XMLCh* end = s + length;
  const XMLCh* run = s;
  for (const XMLCh* p = s; p < end; ++p) {
    const XMLCh c = *p;
    if (!needsCare(c)) continue;
    if (p > run) writePending(run, static_cast<unsigned int>(p - run));
    run = p + 1;
    if (c == u'&') {
      writePending(ampRef, 5);
    } else if (c == u'<') {
      writePending(ltRef, 4);
    } else if (c == u'>' && !value) {
      writePending(gtRef, 4);
    } else if (c == u'"' && value) {
      writePending(quotRef, 6);
    } else if (c == u'>' || c == u'"') {
      writePending(p, 1);
    } else if (isLeadSurrogate(c) && p + 1 < end && isTrailSurrogate(p[1])) {
      writePending(p, 2);
      run = ++p + 1;
    } else if (isReferencedControl(c)) {
      writeReference(c);
    } else if (isSurrogate(c)) {
      // UTF-16 writes the half as it is.
      writePending(p, 1);
    } else if (!writable(c)) {
      raiseNotAllowed(c);
    } else {
      flushPending();
      formatter_->formatBuf(p, 1, value ? XMLFormatter::AttrEscapes : XMLFormatter::CharEscapes,
                            XMLFormatter::UnRep_CharRef);
    }
  }
  if (end > run) writePending(run, static_cast<unsigned int>(end - run));
}

// The formatter's escaping but for the controls it would write as they are.
void EventSerializer::writeEscapedByFormatter(const XMLCh* s, unsigned int length, Mode mode) {
  const XMLFormatter::EscapeFlags escapes = mode == ATTRIBUTE ? XMLFormatter::AttrEscapes : XMLFormatter::CharEscapes;
  const XMLCh* end = s + length;
  const XMLCh* run = s;
  for (const XMLCh* p = s; p < end; ++p) {
    if (!writable(*p)) raiseNotAllowed(*p);
    if (!isReferencedControl(*p)) continue;
    if (p > run) formatter_->formatBuf(run, static_cast<XMLSize_t>(p - run), escapes, XMLFormatter::UnRep_CharRef);
    writeReference(*p);
    flushPending();
    run = p + 1;
  }
  if (end > run) formatter_->formatBuf(run, static_cast<XMLSize_t>(end - run), escapes, XMLFormatter::UnRep_CharRef);
}

bool EventSerializer::writable(XMLCh c) const {
  return !isNonCharacter(c) && (xml11_ || !isRestrictedControl(c));
}

// Text or a value that would not read back as the same characters, or not
// at all.
void EventSerializer::raiseNotAllowed(XMLCh c) {
  flushPending();
  const std::u16string reason = u"The character #x" + hexDigits(c, mm_) + u" cannot be written in XML " +
                                std::u16string(version_) + u" [err:SERE0006]";
  VANTOR_RAISE(DynamicErrorException, u"EventSerializer", reason.c_str(), nullptr);
}

// Comments and processing instructions have no references: a control there
// other than tab and line ends, or a C1 control in XML 1.1, would reach the
// reader raw, which neither version allows.
void EventSerializer::checkUnescapable(const XMLCh* s) {
  if (s == nullptr) return;
  for (const XMLCh* p = s; *p != 0; ++p) {
    const bool c1 = *p >= 0x7F && *p <= 0x9F;
    if (!isRestrictedControl(*p) && !isNonCharacter(*p) && !(c1 && xml11_)) continue;
    const std::u16string reason = u"The character #x" + hexDigits(*p, mm_) +
                                  u" cannot be written in a comment or processing instruction [err:SERE0006]";
    VANTOR_RAISE(DynamicErrorException, u"EventSerializer", reason.c_str(), nullptr);
  }
}

// A reference: for a character the encoding lacks and for the controls a
// reader must get back.
void EventSerializer::writeReference(XMLCh c) {
  XMLCh reference[longestEscape];
  const XMLCh* end = putReference(reference, c);
  writePending(reference, static_cast<unsigned int>(end - reference));
}

// The serialiser's own markup, all ASCII.
template <unsigned int N>
inline void EventSerializer::writeLiteral(const XMLCh (&s)[N]) {
  if (utf8_ && utf8Capacity - encodedLength_ >= N) {
    XMLByte* const out = encoded_ + encodedLength_;
    for (unsigned int i = 0; i + 1 < N; ++i) out[i] = static_cast<XMLByte>(s[i]);
    encodedLength_ += N - 1;
    return;
  }
  write(s, MARKUP);
}

void EventSerializer::writeName(const XMLCh* prefix, const XMLCh* localname) {
  if (prefix != nullptr) {
    write(prefix, MARKUP);
    writeLiteral(u":");
  }
  write(localname, MARKUP);
}

void EventSerializer::writeQuoted(const XMLCh* value) {
  writeLiteral(u"=\"");
  write(value, ATTRIBUTE);
  writeLiteral(u"\"");
}

void EventSerializer::closeStartTag() {
  if (!startTagOpen_) return;
  startTagOpen_ = false;
  writeLiteral(u">");
}

void EventSerializer::topLevelLineEnd() {
  if (lineEnds_ && level_ == 0) writeLiteral(u"\n");
}

// UTF-8 goes out when its buffer fills, after each top-level item and when
// the stream ends or is cut short; the other encodings after every event.
inline void EventSerializer::endOfEvent() {
  if (!utf8_ || level_ == 0 || writeEachEvent_) flushPending();
}

void EventSerializer::startDocumentEvent(const XMLCh*, const XMLCh*) {
  if (xmlDeclaration_) {
    writeLiteral(u"<?xml version=\"");
    write(version_, MARKUP);
    writeLiteral(u"\" encoding=\"");
    write(encoding_, MARKUP);
    writeLiteral(u"\"?>\n");
  }
  ++level_;
  endOfEvent();
}

void EventSerializer::endDocumentEvent() {
  --level_;
  topLevelLineEnd();
  endOfEvent();
}

void EventSerializer::startElementEvent(const XMLCh* prefix, const XMLCh*, const XMLCh* localname) {
  closeStartTag();
  writeLiteral(u"<");
  writeName(prefix, localname);
  startTagOpen_ = true;
  ++level_;
  endOfEvent();
}

void EventSerializer::endElementEvent(const XMLCh* prefix, const XMLCh*, const XMLCh* localname, const XMLCh*,
                                      const XMLCh*) {
  --level_;
  if (startTagOpen_ && selfClosing_) {
    startTagOpen_ = false;
    writeLiteral(u"/>");
  } else {
    closeStartTag();
    writeLiteral(u"</");
    writeName(prefix, localname);
    writeLiteral(u">");
  }
  topLevelLineEnd();
  endOfEvent();
}

void EventSerializer::piEvent(const XMLCh* target, const XMLCh* value) {
  checkUnescapable(value);
  closeStartTag();
  writeLiteral(u"<?");
  write(target, MARKUP);
  writeLiteral(u" ");
  write(value, MARKUP);
  writeLiteral(u"?>");
  topLevelLineEnd();
  endOfEvent();
}

void EventSerializer::textEvent(const XMLCh* value) {
  closeStartTag();
  write(value, TEXT);
  topLevelLineEnd();
  endOfEvent();
}

void EventSerializer::textEvent(const XMLCh* chars, unsigned int length) {
  closeStartTag();
  write(chars, length, TEXT);
  topLevelLineEnd();
  endOfEvent();
}

void EventSerializer::commentEvent(const XMLCh* value) {
  checkUnescapable(value);
  closeStartTag();
  writeLiteral(u"<!--");
  write(value, MARKUP);
  writeLiteral(u"-->");
  topLevelLineEnd();
  endOfEvent();
}

void EventSerializer::attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                                     const XMLCh*, const XMLCh*) {
  if (startTagOpen_) {
    writeLiteral(u" ");
    writeName(prefix, localname);
    writeQuoted(value);
    endOfEvent();
    return;
  }
  assert(level_ == 0 && "an attribute outside a start tag must stand on its own");
  if (uri != nullptr) {
    writeLiteral(u"{");
    write(uri, MARKUP);
    writeLiteral(u"}");
  }
  write(localname, MARKUP);
  writeQuoted(value);
  topLevelLineEnd();
  endOfEvent();
}

void EventSerializer::namespaceEvent(const XMLCh* prefix, const XMLCh* uri) {
  if (startTagOpen_) {
    writeLiteral(u" xmlns");
    if (prefix != nullptr) {
      writeLiteral(u":");
      write(prefix, MARKUP);
    }
    writeQuoted(uri);
    endOfEvent();
    return;
  }
  assert(level_ == 0 && "a namespace outside a start tag must stand on its own");
  writeLiteral(u"[");
  write(prefix, MARKUP);
  writeQuoted(uri);
  writeLiteral(u"]");
  topLevelLineEnd();
  endOfEvent();
}

void EventSerializer::atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType, const XMLCh* value, const XMLCh*,
                                      const XMLCh*) {
  assert(level_ == 0 && "an atomic value is written only at top level");
  write(value, MARKUP);
  topLevelLineEnd();
  endOfEvent();
}

void EventSerializer::endEvent() {
  flushPending();
  target_->flush();
}
