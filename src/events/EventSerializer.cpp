// XML text from an event stream, through Xerces-C's formatter.
#include <vantor/events/EventSerializer.hpp>

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/exceptions/XQException.hpp>

#include <xercesc/framework/XMLFormatter.hpp>
#include <xercesc/util/Janitor.hpp>
#include <xercesc/util/TranscodingException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>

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

// The position of the first half of a surrogate pair standing alone, or end.
const XMLCh* findUnpaired(const XMLCh* p, const XMLCh* end) {
  for (; p < end; ++p) {
    if (!isSurrogate(*p)) continue;
    if (!isLeadSurrogate(*p) || p + 1 == end || !isTrailSurrogate(p[1])) return p;
    ++p;
  }
  return end;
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

// Whether the four UTF-16 units at `p` are all ASCII.
bool fourASCII(const XMLCh* p) {
  std::uint64_t units;
  std::memcpy(&units, p, sizeof units);
  return (units & 0xFF80FF80FF80FF80ull) == 0;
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
  delete formatter_;
  mm_->deallocate(version_);
  mm_->deallocate(encoding_);
}

// Each piece is written with its own escaping, so the formatter's current
// settings never matter: markup is written as it is and fails on characters
// the encoding lacks; text and attribute values are escaped and write such
// characters as references. Where the encoding writes every character,
// markup and text are gathered, escaped here as the formatter escapes them,
// and written once per event (UTF-8 is encoded here too): the same bytes in
// far fewer calls.
void EventSerializer::write(const XMLCh* s, unsigned int length, Mode mode) {
  if (s == nullptr || length == 0) return;
  if (everyCharacterWritable_) {
    if (mode != MARKUP) {
      writeEscapedHere(s, length, mode);
      return;
    }
    const XMLCh* unpaired = utf8_ ? findUnpaired(s, s + length) : s + length;
    if (unpaired == s + length) {
      writePending(s, length);
      return;
    }
    writePending(s, static_cast<unsigned int>(unpaired - s));
    raiseUnrepresentable(*unpaired);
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
  if (mode == MARKUP && everyCharacterWritable_) {
    // Markup pieces are short: copied while they are measured.
    const unsigned int start = pendingLength_;
    unsigned int n = start;
    bool surrogates = false;
    for (const XMLCh* p = s; *p != 0 && n < pendingCapacity; ++p) {
      surrogates |= isSurrogate(*p);
      pending_[n++] = *p;
    }
    if (s[n - start] == 0 && !(surrogates && utf8_)) {
      pendingLength_ = n;
      return;
    }
  }
  write(s, static_cast<unsigned int>(XMLString::stringLen(s)), mode);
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
  if (!utf8_) {
    formatter_->formatBuf(s, length, XMLFormatter::NoEscapes, XMLFormatter::UnRep_Fail);
    return;
  }
  // In pieces of the buffer's size, never between the halves of a pair.
  while (length > 0) {
    unsigned int n = length < pendingCapacity ? length : pendingCapacity;
    if (n < length && isLeadSurrogate(s[n - 1])) --n;
    writeUTF8(s, n);
    s += n;
    length -= n;
  }
}

void EventSerializer::flushPending() {
  const unsigned int length = pendingLength_;
  if (length == 0) return;
  // Emptied first: a target that fails loses this piece, as a direct write would.
  pendingLength_ = 0;
  if (utf8_) {
    writeUTF8(pending_, length);
    return;
  }
  formatter_->formatBuf(pending_, length, XMLFormatter::NoEscapes, XMLFormatter::UnRep_Fail);
}

// The bytes Xerces-C's UTF-8 transcoder makes, straight onto the target and
// followed by the four zero bytes its formatter leaves there. Half a pair
// never gets here.
void EventSerializer::writeUTF8(const XMLCh* s, unsigned int length) {
  XMLByte* out = encoded_;
  const XMLCh* const end = s + length;
  for (const XMLCh* p = s; p < end; ++p) {
    // Most text is ASCII: four units at a time while it lasts.
    for (; end - p >= 4 && fourASCII(p); p += 4, out += 4) {
      out[0] = static_cast<XMLByte>(p[0]);
      out[1] = static_cast<XMLByte>(p[1]);
      out[2] = static_cast<XMLByte>(p[2]);
      out[3] = static_cast<XMLByte>(p[3]);
    }
    if (p == end) break;
    const unsigned int c = *p;
    if (c < 0x80) {
      *out++ = static_cast<XMLByte>(c);
    } else if (c < 0x800) {
      *out++ = static_cast<XMLByte>(0xC0 | c >> 6);
      *out++ = static_cast<XMLByte>(0x80 | (c & 0x3F));
    } else if (isLeadSurrogate(static_cast<XMLCh>(c))) {
      const unsigned int v = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00u);
      ++p;
      *out++ = static_cast<XMLByte>(0xF0 | v >> 18);
      *out++ = static_cast<XMLByte>(0x80 | (v >> 12 & 0x3F));
      *out++ = static_cast<XMLByte>(0x80 | (v >> 6 & 0x3F));
      *out++ = static_cast<XMLByte>(0x80 | (v & 0x3F));
    } else {
      *out++ = static_cast<XMLByte>(0xE0 | c >> 12);
      *out++ = static_cast<XMLByte>(0x80 | (c >> 6 & 0x3F));
      *out++ = static_cast<XMLByte>(0x80 | (c & 0x3F));
    }
  }
  const auto count = static_cast<XMLSize_t>(out - encoded_);
  std::fill(out, out + 4, XMLByte(0));
  target_->writeChars(encoded_, count, formatter_);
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
    } else if (isReferencedControl(c) || (isSurrogate(c) && utf8_)) {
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

// A reference: for half a pair in UTF-8 text or a value, as for a character
// any other encoding lacks, and for the controls a reader must get back.
void EventSerializer::writeReference(XMLCh c) {
  XMLCh digits[8];
  XMLString::binToText(static_cast<unsigned int>(c), digits, 7, 16, mm_);
  XMLString::upperCase(digits);
  XMLCh reference[16] = u"&#x";
  XMLString::catString(reference, digits);
  XMLString::catString(reference, u";");
  writePending(reference, static_cast<unsigned int>(XMLString::stringLen(reference)));
}

void EventSerializer::writeName(const XMLCh* prefix, const XMLCh* localname) {
  if (prefix != nullptr) {
    write(prefix, MARKUP);
    write(u":", MARKUP);
  }
  write(localname, MARKUP);
}

void EventSerializer::writeQuoted(const XMLCh* value) {
  write(u"=\"", MARKUP);
  write(value, ATTRIBUTE);
  write(u"\"", MARKUP);
}

void EventSerializer::closeStartTag() {
  if (!startTagOpen_) return;
  startTagOpen_ = false;
  write(u">", MARKUP);
}

void EventSerializer::topLevelLineEnd() {
  if (lineEnds_ && level_ == 0) write(u"\n", MARKUP);
}

void EventSerializer::startDocumentEvent(const XMLCh*, const XMLCh*) {
  if (xmlDeclaration_) {
    write(u"<?xml version=\"", MARKUP);
    write(version_, MARKUP);
    write(u"\" encoding=\"", MARKUP);
    write(encoding_, MARKUP);
    write(u"\"?>\n", MARKUP);
  }
  ++level_;
  flushPending();
}

void EventSerializer::endDocumentEvent() {
  --level_;
  topLevelLineEnd();
  flushPending();
}

void EventSerializer::startElementEvent(const XMLCh* prefix, const XMLCh*, const XMLCh* localname) {
  closeStartTag();
  write(u"<", MARKUP);
  writeName(prefix, localname);
  startTagOpen_ = true;
  ++level_;
  flushPending();
}

void EventSerializer::endElementEvent(const XMLCh* prefix, const XMLCh*, const XMLCh* localname, const XMLCh*,
                                      const XMLCh*) {
  --level_;
  if (startTagOpen_ && selfClosing_) {
    startTagOpen_ = false;
    write(u"/>", MARKUP);
  } else {
    closeStartTag();
    write(u"</", MARKUP);
    writeName(prefix, localname);
    write(u">", MARKUP);
  }
  topLevelLineEnd();
  flushPending();
}

void EventSerializer::piEvent(const XMLCh* target, const XMLCh* value) {
  checkUnescapable(value);
  closeStartTag();
  write(u"<?", MARKUP);
  write(target, MARKUP);
  write(u" ", MARKUP);
  write(value, MARKUP);
  write(u"?>", MARKUP);
  topLevelLineEnd();
  flushPending();
}

void EventSerializer::textEvent(const XMLCh* value) {
  closeStartTag();
  write(value, TEXT);
  topLevelLineEnd();
  flushPending();
}

void EventSerializer::textEvent(const XMLCh* chars, unsigned int length) {
  closeStartTag();
  write(chars, length, TEXT);
  topLevelLineEnd();
  flushPending();
}

void EventSerializer::commentEvent(const XMLCh* value) {
  checkUnescapable(value);
  closeStartTag();
  write(u"<!--", MARKUP);
  write(value, MARKUP);
  write(u"-->", MARKUP);
  topLevelLineEnd();
  flushPending();
}

void EventSerializer::attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                                     const XMLCh*, const XMLCh*) {
  if (startTagOpen_) {
    write(u" ", MARKUP);
    writeName(prefix, localname);
    writeQuoted(value);
    flushPending();
    return;
  }
  assert(level_ == 0 && "an attribute outside a start tag must stand on its own");
  if (uri != nullptr) {
    write(u"{", MARKUP);
    write(uri, MARKUP);
    write(u"}", MARKUP);
  }
  write(localname, MARKUP);
  writeQuoted(value);
  topLevelLineEnd();
  flushPending();
}

void EventSerializer::namespaceEvent(const XMLCh* prefix, const XMLCh* uri) {
  if (startTagOpen_) {
    write(u" xmlns", MARKUP);
    if (prefix != nullptr) {
      write(u":", MARKUP);
      write(prefix, MARKUP);
    }
    writeQuoted(uri);
    flushPending();
    return;
  }
  assert(level_ == 0 && "a namespace outside a start tag must stand on its own");
  write(u"[", MARKUP);
  write(prefix, MARKUP);
  writeQuoted(uri);
  write(u"]", MARKUP);
  topLevelLineEnd();
  flushPending();
}

void EventSerializer::atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType, const XMLCh* value, const XMLCh*,
                                      const XMLCh*) {
  assert(level_ == 0 && "an atomic value is written only at top level");
  write(value, MARKUP);
  topLevelLineEnd();
  flushPending();
}

void EventSerializer::endEvent() {
  flushPending();
  target_->flush();
}
