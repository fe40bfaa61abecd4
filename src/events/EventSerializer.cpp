// XML text from an event stream, through Xerces-C's formatter.
#include <vantor/events/EventSerializer.hpp>

#include <vantor/exceptions/XQException.hpp>

#include <xercesc/framework/XMLFormatter.hpp>
#include <xercesc/util/Janitor.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cassert>

XERCES_CPP_NAMESPACE_USE

EventSerializer::EventSerializer(const char* encoding, const char* xmlVersion, XMLFormatTarget* target,
                                 MemoryManager* mm)
  : formatter_(nullptr), target_(target), version_(nullptr), encoding_(nullptr), mm_(mm) {
  ArrayJanitor<XMLCh> version(XMLString::transcode(xmlVersion, mm), mm);
  ArrayJanitor<XMLCh> encodingName(XMLString::transcode(encoding, mm), mm);
  formatter_ = new (mm) XMLFormatter(encodingName.get(), version.get(), target, XMLFormatter::CharEscapes,
                                     XMLFormatter::UnRep_CharRef, mm);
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
// characters as references.
void EventSerializer::write(const XMLCh* s, unsigned int length, Mode mode) {
  if (s == nullptr || length == 0) return;
  switch (mode) {
    case MARKUP:
      formatter_->formatBuf(s, length, XMLFormatter::NoEscapes, XMLFormatter::UnRep_Fail);
      return;
    case TEXT:
      formatter_->formatBuf(s, length, XMLFormatter::CharEscapes, XMLFormatter::UnRep_CharRef);
      return;
    case ATTRIBUTE:
      formatter_->formatBuf(s, length, XMLFormatter::AttrEscapes, XMLFormatter::UnRep_CharRef);
      return;
  }
  VANTOR_UNREACHABLE(u"EventSerializer::write with an unknown mode");
}

void EventSerializer::write(const XMLCh* s, Mode mode) {
  if (s != nullptr) write(s, static_cast<unsigned int>(XMLString::stringLen(s)), mode);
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
}

void EventSerializer::endDocumentEvent() {
  --level_;
  topLevelLineEnd();
}

void EventSerializer::startElementEvent(const XMLCh* prefix, const XMLCh*, const XMLCh* localname) {
  closeStartTag();
  write(u"<", MARKUP);
  writeName(prefix, localname);
  startTagOpen_ = true;
  ++level_;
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
}

void EventSerializer::piEvent(const XMLCh* target, const XMLCh* value) {
  closeStartTag();
  write(u"<?", MARKUP);
  write(target, MARKUP);
  write(u" ", MARKUP);
  write(value, MARKUP);
  write(u"?>", MARKUP);
  topLevelLineEnd();
}

void EventSerializer::textEvent(const XMLCh* value) {
  closeStartTag();
  write(value, TEXT);
  topLevelLineEnd();
}

void EventSerializer::textEvent(const XMLCh* chars, unsigned int length) {
  closeStartTag();
  write(chars, length, TEXT);
  topLevelLineEnd();
}

void EventSerializer::commentEvent(const XMLCh* value) {
  closeStartTag();
  write(u"<!--", MARKUP);
  write(value, MARKUP);
  write(u"-->", MARKUP);
  topLevelLineEnd();
}

void EventSerializer::attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                                     const XMLCh*, const XMLCh*) {
  if (startTagOpen_) {
    write(u" ", MARKUP);
    writeName(prefix, localname);
    writeQuoted(value);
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
}

void EventSerializer::namespaceEvent(const XMLCh* prefix, const XMLCh* uri) {
  if (startTagOpen_) {
    write(u" xmlns", MARKUP);
    if (prefix != nullptr) {
      write(u":", MARKUP);
      write(prefix, MARKUP);
    }
    writeQuoted(uri);
    return;
  }
  assert(level_ == 0 && "a namespace outside a start tag must stand on its own");
  write(u"[", MARKUP);
  write(prefix, MARKUP);
  writeQuoted(uri);
  write(u"]", MARKUP);
  topLevelLineEnd();
}

void EventSerializer::atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType, const XMLCh* value, const XMLCh*,
                                      const XMLCh*) {
  assert(level_ == 0 && "an atomic value is written only at top level");
  write(value, MARKUP);
  topLevelLineEnd();
}

void EventSerializer::endEvent() {
  target_->flush();
}
