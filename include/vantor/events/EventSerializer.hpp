// The library's writer of XML text: an event stream out through a Xerces-C formatter.
#pragma once

#include <vantor/events/EventHandler.hpp>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class MemoryManager;
class XMLFormatTarget;
class XMLFormatter;
XERCES_CPP_NAMESPACE_END

/// Writes the events it receives as XML text onto `target` (not owned; it
/// must outlive the serialiser). Text is escaped as character content,
/// attribute and namespace values as attribute values, and characters the
/// encoding cannot represent there become character references; in names
/// and markup they make the formatter raise Xerces-C's `TranscodingException`,
/// which reaches the caller, as do the target's errors. C1 controls
/// (#x7F-#x9F) and the line separator #x2028 are references in text and
/// values in either XML version; other controls but tab and line ends are
/// references in XML 1.1 text and values. A character the XML version
/// cannot carry there (such a control in XML 1.0, #xFFFE or #xFFFF in
/// either), or a control in a comment or processing instruction where
/// nothing escapes it, raises SERE0006 (a C1 control only in XML 1.1). Namespace
/// well-formedness is the caller's affair (put an `NSFixupFilter` in front).
/// Attributes, namespaces and atomic values on their own are written only at
/// top level: `{uri}name="v"`, `[prefix="uri"]` and the bare value.
/// UTF-8 reaches the target when the serialiser's buffer fills, after each
/// top-level item (or each event, if asked), at `endEvent` and, for a stream
/// cut short, on destruction (where an error of the target can only be
/// dropped); other encodings reach it with each event. `endEvent` flushes
/// the target.
class EventSerializer : public EventHandler {
public:
  /// `encoding` and `xmlVersion` as 8-bit strings, for example "UTF-8" and "1.0".
  EventSerializer(const char* encoding, const char* xmlVersion, XERCES_CPP_NAMESPACE::XMLFormatTarget* target,
                  XERCES_CPP_NAMESPACE::MemoryManager* mm);
  /// Encoding "UTF-16", XML version "1.1".
  EventSerializer(XERCES_CPP_NAMESPACE::XMLFormatTarget* target, XERCES_CPP_NAMESPACE::MemoryManager* mm);
  ~EventSerializer() override;
  EventSerializer(const EventSerializer&) = delete;
  EventSerializer& operator=(const EventSerializer&) = delete;

  /// A line feed after each top-level item; off by default.
  void setLineEndsAtTopLevel(bool value) { lineEnds_ = value; }
  /// An element without content as one tag ending "/>"; on by default.
  void setSelfClosingElements(bool value) { selfClosing_ = value; }
  /// An XML declaration (the serialiser's own version and encoding) at each
  /// document start; on by default.
  void setXMLDeclaration(bool value) { xmlDeclaration_ = value; }
  /// Each event's text handed to the target with the event, for a reader
  /// who watches the output grow (a debugger stopping inside an item); off
  /// by default.
  void setWriteEachEvent(bool value) { writeEachEvent_ = value; }

  void startDocumentEvent(const XMLCh* documentURI, const XMLCh* encoding) override;
  void endDocumentEvent() override;
  void startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) override;
  void endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* typeURI,
                       const XMLCh* typeName) override;
  void piEvent(const XMLCh* target, const XMLCh* value) override;
  void textEvent(const XMLCh* value) override;
  void textEvent(const XMLCh* chars, unsigned int length) override;
  void commentEvent(const XMLCh* value) override;
  void attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                      const XMLCh* typeURI, const XMLCh* typeName) override;
  void namespaceEvent(const XMLCh* prefix, const XMLCh* uri) override;
  void atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh* value, const XMLCh* typeURI,
                       const XMLCh* typeName) override;
  void endEvent() override;

private:
  enum Mode { MARKUP, TEXT, ATTRIBUTE };
  static constexpr unsigned int pendingCapacity = 1024;
  static constexpr unsigned int utf8Capacity = 4096;

  void write(const XMLCh* s, Mode mode);
  void write(const XMLCh* s, unsigned int length, Mode mode);
  /// The serialiser's own markup (ASCII).
  template <unsigned int N>
  void writeLiteral(const XMLCh (&s)[N]);
  /// Markup and plain text wait in `pending_` and go out in one write at
  /// the end of each event (or when the formatter must write a character);
  /// UTF-8 waits in `encoded_` (`endOfEvent`).
  void writePending(const XMLCh* s, unsigned int length);
  void flushPending();
  void endOfEvent();
  /// UTF-8 straight into `encoded_`: markup fails on half a pair, text and
  /// values are escaped as the formatter escapes them.
  void writeMarkupUTF8(const XMLCh* s);
  void writeMarkupRestUTF8(const XMLCh* s);
  void writeEscapedUTF8(const XMLCh* s, const XMLCh* end, Mode mode);
  void flushUTF8();
  /// Text or a value, escaped as the formatter does, into `pending_`.
  void writeEscapedHere(const XMLCh* s, unsigned int length, Mode mode);
  void writeEscapedByFormatter(const XMLCh* s, unsigned int length, Mode mode);
  void writeReference(XMLCh c);
  /// Raises SERE0006 for a control that markup cannot escape.
  void checkUnescapable(const XMLCh* s);
  /// Whether text and values of this XML version can carry `c`, raw or as a reference.
  bool writable(XMLCh c) const;
  [[noreturn]] void raiseNotAllowed(XMLCh c);
  [[noreturn]] void raiseUnrepresentable(XMLCh c);
  void writeName(const XMLCh* prefix, const XMLCh* localname);
  void writeQuoted(const XMLCh* value);
  void closeStartTag();
  void topLevelLineEnd();

  XERCES_CPP_NAMESPACE::XMLFormatter* formatter_;
  XERCES_CPP_NAMESPACE::XMLFormatTarget* target_;
  // UTF-8 and UTF-16 write every character, so none needs checking.
  bool everyCharacterWritable_ = false;
  bool utf8_ = false;
  bool xml11_ = false;
  unsigned int pendingLength_ = 0;
  XMLCh pending_[pendingCapacity];
  unsigned int encodedLength_ = 0;
  // Four zero bytes follow the UTF-8, as they follow the formatter's.
  XMLByte encoded_[utf8Capacity + 4];
  bool startTagOpen_ = false;
  unsigned int level_ = 0;
  XMLCh* version_;
  XMLCh* encoding_;
  bool lineEnds_ = false;
  bool selfClosing_ = true;
  bool xmlDeclaration_ = true;
  bool writeEachEvent_ = false;
  XERCES_CPP_NAMESPACE::MemoryManager* mm_;
};
