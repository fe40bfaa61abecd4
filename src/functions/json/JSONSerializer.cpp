// The event handler behind vantor:serialize-json: one stack entry per open
// value, JSON written as the events arrive.
#include "JSONSerializer.hpp"

#include "JSON2XML.hpp"

#include <vantor/exceptions/ExceptionKinds.hpp>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <string>

// Checks and writes JSON in one pass. A start element pushes an entry and a type attribute only
// records the type; beginValue writes the opening once a child, text or the end shows that the
// attributes are complete, and the end element writes the closing and pops the entry. A value
// without a type takes one from its first content: text makes it a string, an item an array, a
// pair an object. All events share the stack and the output buffer, so they must arrive in
// document order.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh operation[] = u"FunctionSerializeJSON::createSequence";
const XMLCh invalidInput[] = u"Invalid input to vantor:serialize-json() - found ";

// Stores differ in how they say "no namespace".
bool inNamespace(const XMLCh* uri) {
  return uri != nullptr && *uri != 0;
}

bool isJSONSpace(XMLCh c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isDigit(XMLCh c) {
  return c >= u'0' && c <= u'9';
}

/// Skips the digits at `p`; false when there are none.
bool digits(const XMLCh*& p, const XMLCh* end) {
  const XMLCh* start = p;
  while (p != end && isDigit(*p)) ++p;
  return p != start;
}

/// Whether [p, end) is a JSON number: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
bool isJSONNumber(const XMLCh* p, const XMLCh* end) {
  if (p != end && *p == u'-') ++p;
  // A leading zero stands alone: for 012 the pointer stops at 1, no later branch takes it, and the
  // final comparison fails.
  if (p != end && *p == u'0')
    ++p;
  else if (!digits(p, end))
    return false;
  // The increment steps over the point before digits looks, so "1." fails for want of a digit.
  if (p != end && *p == u'.' && !digits(++p, end)) return false;
  if (p != end && (*p == u'e' || *p == u'E')) {
    ++p;
    if (p != end && (*p == u'+' || *p == u'-')) ++p;
    if (!digits(p, end)) return false;
  }
  return p == end;
}

// The range has no terminator, so its length is passed along; "tru" and "trues" both differ from
// "true".
bool equals(const XMLCh* p, const XMLCh* end, const std::u16string& text) {
  return text.compare(0, std::u16string::npos, p, static_cast<std::size_t>(end - p)) == 0;
}

}  // namespace

JSONSerializer::JSONSerializer(const LocationInfo* location)
  : buffer_(1023, XMLPlatformUtils::fgMemoryManager), location_(location) {}

JSONSerializer::~JSONSerializer() = default;

void JSONSerializer::startDocumentEvent(const XMLCh*, const XMLCh*) {}
void JSONSerializer::endDocumentEvent() {}
void JSONSerializer::piEvent(const XMLCh*, const XMLCh*) {}
void JSONSerializer::commentEvent(const XMLCh*) {}
void JSONSerializer::namespaceEvent(const XMLCh*, const XMLCh*) {}
void JSONSerializer::atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType, const XMLCh*, const XMLCh*, const XMLCh*) {}
void JSONSerializer::endEvent() {}

void JSONSerializer::startElementEvent(const XMLCh*, const XMLCh* uri, const XMLCh* localname) {
  if (inNamespace(uri)) unknownElement();
  // The enclosing value must be opened before the child writes its comma or key. For an array of
  // the numbers 1 and 2 the buffer grows by [ then 1 then a comma then 2 then ].
  if (!stack_.empty()) beginValue();
  if (XMLString::equals(localname, JSON2XML_json)) {
    // Only the root stands for a whole JSON text.
    if (!stack_.empty()) invalid(u"'json'", stack_.back().type);
    stack_.emplace_back();
  } else if (XMLString::equals(localname, JSON2XML_item)) {
    addMember(u"'item'", JSON_ARRAY, u'[');
  } else if (XMLString::equals(localname, JSON2XML_pair)) {
    addMember(u"'pair'", JSON_MAP, u'{');
    // Set after addMember, which has just pushed the entry of the pair itself; before that call
    // the top was the enclosing object.
    stack_.back().isPair = true;
  } else {
    unknownElement();
  }
}

// Fits a new member into the value around it. If that value has no type yet, beginValue wrote
// nothing for it, so the bracket is written here and the type fixed; a later member of the other
// kind then raises an error.
void JSONSerializer::addMember(const XMLCh* found, Type container, XMLCh open) {
  if (stack_.empty()) invalid(found, JSON2XML_json);
  StackObject& enclosing = stack_.back();
  if (enclosing.type == JSON_UNKNOWN) {
    enclosing.type = container;
    enclosing.hasContent = false;
    buffer_.append(open);
  } else if (enclosing.type == container) {
    // Content is noted from the first member on, so three items get two commas.
    if (enclosing.hasContent) buffer_.append(u',');
  } else {
    invalid(found, enclosing.type);
  }
  // The enclosing entry is updated before the push, while it is still the top of the stack.
  enclosing.hasContent = true;
  stack_.emplace_back();
}

void JSONSerializer::attributeEvent(const XMLCh*, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                                    const XMLCh*, const XMLCh*) {
  if (inNamespace(uri) || stack_.empty()) unknownAttribute(uri, localname);
  StackObject& top = stack_.back();
  if (XMLString::equals(localname, JSON2XML_name)) {
    if (!top.isPair) unknownAttribute(nullptr, localname);
    // The key is written at once, whereas a type attribute writes nothing. The two attributes may
    // therefore come in either order and the key still precedes the value.
    buffer_.append(u'"');
    escapeString(value, XMLString::stringLen(value));
    buffer_.append(u"\":");
    top.hasName = true;
    return;
  }
  if (!XMLString::equals(localname, JSON2XML_type)) unknownAttribute(nullptr, localname);
  struct Kind {
    const XMLCh* name;
    Type type;
  };
  static const Kind kinds[] = {{JSON2XML_object, JSON_MAP},    {JSON2XML_array, JSON_ARRAY},
                               {JSON2XML_string, JSON_STRING}, {JSON2XML_boolean, JSON_BOOLEAN},
                               {JSON2XML_number, JSON_NUMBER}, {JSON2XML_null, JSON_NULL}};
  // Any other value leaves the element without a type.
  for (const Kind& kind : kinds) {
    if (!XMLString::equals(value, kind.name)) continue;
    top.type = kind.type;
    top.hasContent = false;
    return;
  }
}

// Writes the opening of the top value. Child elements, text and the end element all call it, and
// the started flag lets only the first of them write.
void JSONSerializer::beginValue() {
  StackObject& top = stack_.back();
  if (top.started) return;
  top.started = true;
  // The attributes are complete by now, so a name that has not been seen is missing for good.
  if (top.isPair && !top.hasName) invalid(u"'pair'", u"a 'name' attribute");
  switch (top.type) {
    case JSON_MAP:
      buffer_.append(u'{');
      return;
    case JSON_ARRAY:
      buffer_.append(u'[');
      return;
    case JSON_STRING:
      buffer_.append(u'"');
      return;
    case JSON_NULL:
      buffer_.append(u"null");
      return;
    case JSON_BOOLEAN:
    case JSON_NUMBER:
      // These have no opening mark. The position is kept because the text may arrive in pieces,
      // such as "tr" and "ue", and can only be judged as a whole.
      top.textStart = buffer_.getLen();
      return;
    case JSON_UNKNOWN:
      // Still undecided: text, a first member or the end will settle what is written.
      return;
  }
  VANTOR_UNREACHABLE(u"JSONSerializer::beginValue: unknown type");
}

void JSONSerializer::textEvent(const XMLCh* value) {
  textEvent(value, static_cast<unsigned int>(XMLString::stringLen(value)));
}

void JSONSerializer::textEvent(const XMLCh* chars, unsigned int length) {
  if (stack_.empty()) invalid(u"text node", JSON2XML_json);
  beginValue();
  StackObject& top = stack_.back();
  switch (top.type) {
    case JSON_UNKNOWN:
      // No quote has been written yet, so it goes in here. As the type is now string, further text
      // is just appended and the end element writes the closing quote.
      top.type = JSON_STRING;
      buffer_.append(u'"');
      escapeString(chars, length);
      break;
    case JSON_STRING:
      escapeString(chars, length);
      break;
    case JSON_BOOLEAN:
    case JSON_NUMBER:
      // Checked whole when the value ends.
      buffer_.append(chars, length);
      break;
    case JSON_MAP:
    case JSON_ARRAY:
    case JSON_NULL:
      // The characters are not looked at, so white space between the members of a typed array or
      // object is refused like other text.
      invalid(u"text node", top.type);
  }
  top.hasContent = true;
}

// Trimming moves only the two pointers. The buffer keeps the spaces, which JSON allows around a
// value, so " 12 " passes and is output unchanged.
bool JSONSerializer::checkScalar(const StackObject& value) const {
  const XMLCh* p = buffer_.getRawBuffer() + value.textStart;
  const XMLCh* end = buffer_.getRawBuffer() + buffer_.getLen();
  while (p != end && isJSONSpace(*p)) ++p;
  while (end != p && isJSONSpace(end[-1])) --end;
  if (value.type == JSON_NUMBER) return isJSONNumber(p, end);
  return equals(p, end, u"true") || equals(p, end, u"false");
}

void JSONSerializer::endElementEvent(const XMLCh*, const XMLCh* uri, const XMLCh*, const XMLCh*, const XMLCh*) {
  if (inNamespace(uri)) unknownElement();
  // An element without content gets its opening only here: an empty item of type array yields [
  // and then ].
  beginValue();
  const StackObject& top = stack_.back();
  switch (top.type) {
    case JSON_ARRAY:
      buffer_.append(u']');
      break;
    case JSON_MAP:
      buffer_.append(u'}');
      break;
    case JSON_STRING:
      buffer_.append(u'"');
      break;
    case JSON_UNKNOWN:
      // Neither a type nor content.
      buffer_.append(u"null");
      break;
    case JSON_BOOLEAN:
    case JSON_NUMBER:
      // A whole text of nothing stays nothing: the call then gives the empty sequence.
      if (stack_.size() == 1 && !top.hasContent) break;
      if (!checkScalar(top)) {
        XMLBuffer found(1023, XMLPlatformUtils::fgMemoryManager);
        found.append(u'\'');
        // Nothing is written after the text of a scalar, so it runs from textStart to the end of
        // the buffer.
        found.append(buffer_.getRawBuffer() + top.textStart, buffer_.getLen() - top.textStart);
        found.append(u'\'');
        invalid(found.getRawBuffer(), top.type);
      }
      break;
    case JSON_NULL:
      break;
  }
  stack_.pop_back();
}

void JSONSerializer::escapeString(const XMLCh* text, XMLSize_t length) {
  // The two tables run in parallel: the position of a character here is that of its escape letter
  // in the next one.
  static const XMLCh shortForms[] = u"\b\t\n\f\r\"/\\";
  static const XMLCh letters[] = u"btnfr\"/\\";
  static const XMLCh hex[] = u"0123456789abcdef";
  for (XMLSize_t i = 0; i < length; ++i) {
    const XMLCh c = text[i];
    const XMLCh* shortForm = std::char_traits<XMLCh>::find(shortForms, sizeof(letters) / sizeof(XMLCh) - 1, c);
    if (shortForm != nullptr) {
      buffer_.append(u'\\');
      buffer_.append(letters[shortForm - shortForms]);
    } else if (c < 0x20) {
      // JSON strings hold no raw control character.
      buffer_.append(u"\\u00");
      buffer_.append(hex[c >> 4]);
      buffer_.append(hex[c & 0xF]);
    } else {
      buffer_.append(c);
    }
  }
}

void JSONSerializer::typeToBuffer(Type type, XMLBuffer& buffer) {
  // Indexed by the value of Type, so the names must keep the order of that enumeration.
  static const XMLCh* const names[] = {u"unknown", u"map", u"array", u"string", u"boolean", u"number", u"null"};
  buffer.append(names[type]);
}

// Raises and does not return. Callers such as addMember rely on this and carry on after the call
// as if the input were valid.
void JSONSerializer::invalid(const XMLCh* found, const XMLCh* expecting) const {
  XMLBuffer message(1023, XMLPlatformUtils::fgMemoryManager);
  message.append(invalidInput);
  message.append(found);
  message.append(u", expecting ");
  message.append(expecting);
  VANTOR_RAISE(FunctionException, operation, message.getRawBuffer(), location_);
}

void JSONSerializer::invalid(const XMLCh* found, Type expecting) const {
  XMLBuffer name(1023, XMLPlatformUtils::fgMemoryManager);
  typeToBuffer(expecting, name);
  invalid(found, name.getRawBuffer());
}

void JSONSerializer::unknownElement() const {
  VANTOR_RAISE(FunctionException, operation, u"Unknown element name in vantor:serialize-json()", location_);
}

void JSONSerializer::unknownAttribute(const XMLCh* uri, const XMLCh* localname) const {
  XMLBuffer message(1023, XMLPlatformUtils::fgMemoryManager);
  message.append(u"Unknown attribute name {");
  // A null namespace leaves the braces empty, so an unexpected attribute id is reported as {}id.
  if (uri != nullptr) message.append(uri);
  message.append(u'}');
  message.append(localname);
  message.append(u" in vantor:serialize-json()");
  VANTOR_RAISE(FunctionException, operation, message.getRawBuffer(), location_);
}
