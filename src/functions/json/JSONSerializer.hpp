// The event handler behind vantor:serialize-json: writes the JSON text of
// the `json` element whose events it receives.
#pragma once

#include <vantor/events/EventHandler.hpp>

#include <xercesc/framework/XMLBuffer.hpp>

#include <vector>

/// Made for one call. Input outside the XML form of JSON raises a
/// FunctionException at `location`, and what was written is then of no use.
/// A value's opening is written once its attributes are over, so a pair's
/// `name` may come before or after its `type`.
class JSONSerializer : public EventHandler {
public:
  enum Type {
    JSON_UNKNOWN = 0,
    JSON_MAP = 1,
    JSON_ARRAY = 2,
    JSON_STRING = 3,
    JSON_BOOLEAN = 4,
    JSON_NUMBER = 5,
    JSON_NULL = 6
  };

  /// `location` is not owned and must outlive the serializer.
  explicit JSONSerializer(const LocationInfo* location);
  ~JSONSerializer() override;
  JSONSerializer(const JSONSerializer&) = delete;
  JSONSerializer& operator=(const JSONSerializer&) = delete;

  /// The text written so far; empty when the value wrote nothing.
  const XMLCh* getText() const { return buffer_.getRawBuffer(); }
  bool isEmpty() const { return buffer_.isEmpty(); }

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

  /// Appends `length` characters of `text` as the inside of a JSON string.
  void escapeString(const XMLCh* text, XMLSize_t length);
  /// Appends the name of `type` as the messages use it ("map", "array", ...).
  static void typeToBuffer(Type type, XERCES_CPP_NAMESPACE::XMLBuffer& buffer);

private:
  /// One open value, innermost last.
  struct StackObject {
    Type type = JSON_UNKNOWN;
    /// A member, an element or text has been written into it.
    bool hasContent = false;
    /// A member of an object, whose key must come before its value.
    bool isPair = false;
    bool hasName = false;
    /// Its opening has been written: its attributes are over.
    bool started = false;
    /// Where the text of a number or a boolean begins in the buffer.
    XMLSize_t textStart = 0;
  };

  /// Writes the innermost value's opening once nothing but content can follow.
  void beginValue();
  /// Adds an `item` or `pair` to the innermost value, which becomes a
  /// `container` (opened with `open`) when it has no type yet.
  void addMember(const XMLCh* found, Type container, XMLCh open);
  /// Whether the number or boolean text that ends the value is one.
  bool checkScalar(const StackObject& value) const;
  [[noreturn]] void invalid(const XMLCh* found, const XMLCh* expecting) const;
  [[noreturn]] void invalid(const XMLCh* found, Type expecting) const;
  [[noreturn]] void unknownElement() const;
  [[noreturn]] void unknownAttribute(const XMLCh* uri, const XMLCh* localname) const;

  XERCES_CPP_NAMESPACE::XMLBuffer buffer_;
  const LocationInfo* location_;
  std::vector<StackObject> stack_;
};
