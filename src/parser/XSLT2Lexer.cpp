// The XSLT token producer: its instruction and attribute tables, the element
// stack, text joining and whitespace rules, and the tokens of each event.
#include "parser/XSLT2Lexer.hpp"

#include "parser/XQTokens.hpp"

#include <vantor/ast/XQAttributeConstructor.hpp>
#include <vantor/ast/XQDirectName.hpp>
#include <vantor/ast/XQLiteral.hpp>
#include <vantor/ast/XQQNameLiteral.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/impl/VantorNSResolverImpl.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/UTF8Str.hpp>

#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/XMLChar.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <string>

// Pulls XML events one at a time and answers each yylex call with one grammar token. A running
// child lexer is drained first; after that state_ tells whether to read a new event, look at the
// current one again or first drop a closed element. Adjacent text events collect in textBuffer_
// until a tag forces a decision on them, so one tag can take two calls. The element stack carries
// the instruction row, the xml:space setting and the namespace resolver that attribute, text and
// namespace handling consult. Attribute events therefore rely on the push made at their start tag.
XERCES_CPP_NAMESPACE_USE

using namespace XQToken;

const XMLCh XSLT2Lexer::XSLT_URI[] = u"http://www.w3.org/1999/XSL/Transform";

namespace {

using AttrInfo = XSLT2Lexer::AttrInfo;
using InstructionInfo = XSLT2Lexer::InstructionInfo;

constexpr XSLT2Lexer::ValueKind PATTERN = XSLT2Lexer::VALUE_PATTERN;
constexpr XSLT2Lexer::ValueKind SEQUENCE_TYPE = XSLT2Lexer::VALUE_SEQUENCE_TYPE;
constexpr XSLT2Lexer::ValueKind EXPRESSION = XSLT2Lexer::VALUE_EXPRESSION;
constexpr XSLT2Lexer::ValueKind AVT = XSLT2Lexer::VALUE_AVT;
constexpr XSLT2Lexer::ValueKind STRING = XSLT2Lexer::VALUE_STRING;
constexpr XSLT2Lexer::ValueKind QNAME_VALUE = XSLT2Lexer::VALUE_QNAME;
constexpr XSLT2Lexer::ValueKind YES_NO = XSLT2Lexer::VALUE_YES_NO;
constexpr XSLT2Lexer::ValueKind MODES = XSLT2Lexer::VALUE_MODES;
constexpr XSLT2Lexer::ValueKind OUTPUT_METHOD = XSLT2Lexer::VALUE_OUTPUT_METHOD;
constexpr XSLT2Lexer::ValueKind QNAMES = XSLT2Lexer::VALUE_QNAMES;

// Its null name stops the search loop in findAttribute, so a table without this row would be read
// past its end.
constexpr AttrInfo END_OF_TABLE = {nullptr, 0, STRING};

const AttrInfo STYLESHEET_ATTR_DATA[] = {
    {u"version", ATTR_VERSION, STRING},
    {u"exclude-result-prefixes", ATTR_EXCLUDE_RESULT_PREFIXES, STRING},
    END_OF_TABLE,
};
const AttrInfo TEMPLATE_ATTR_DATA[] = {
    {u"match", ATTR_MATCH, PATTERN}, {u"name", ATTR_NAME, QNAME_VALUE}, {u"priority", ATTR_PRIORITY, EXPRESSION},
    {u"mode", ATTR_MODE, MODES},     {u"as", ATTR_AS, SEQUENCE_TYPE},   END_OF_TABLE,
};
const AttrInfo FUNCTION_ATTR_DATA[] = {
    {u"name", ATTR_NAME, QNAME_VALUE},
    {u"as", ATTR_AS, SEQUENCE_TYPE},
    {u"override", ATTR_OVERRIDE, YES_NO},
    END_OF_TABLE,
};
const AttrInfo VALUE_OF_ATTR_DATA[] = {
    {u"select", ATTR_SELECT, EXPRESSION},
    {u"separator", ATTR_SEPARATOR, AVT},
    END_OF_TABLE,
};
const AttrInfo APPLY_TEMPLATES_ATTR_DATA[] = {
    {u"mode", ATTR_MODE, MODES},
    {u"select", ATTR_SELECT, EXPRESSION},
    END_OF_TABLE,
};
const AttrInfo CALL_TEMPLATE_ATTR_DATA[] = {
    {u"name", ATTR_NAME, QNAME_VALUE},
    END_OF_TABLE,
};
const AttrInfo WITH_PARAM_ATTR_DATA[] = {
    {u"name", ATTR_NAME, QNAME_VALUE},
    {u"select", ATTR_SELECT, EXPRESSION},
    {u"as", ATTR_AS, SEQUENCE_TYPE},
    {u"tunnel", ATTR_TUNNEL, YES_NO},
    END_OF_TABLE,
};
const AttrInfo SEQUENCE_ATTR_DATA[] = {
    {u"select", ATTR_SELECT, EXPRESSION},
    END_OF_TABLE,
};
const AttrInfo PARAM_ATTR_DATA[] = {
    {u"name", ATTR_NAME, QNAME_VALUE},    {u"select", ATTR_SELECT, EXPRESSION}, {u"as", ATTR_AS, SEQUENCE_TYPE},
    {u"required", ATTR_REQUIRED, YES_NO}, {u"tunnel", ATTR_TUNNEL, YES_NO},     END_OF_TABLE,
};
// Shared by the rows for when and if, so a change here affects both instructions.
const AttrInfo G_TEST_ATTR_DATA[] = {
    {u"test", ATTR_TEST, EXPRESSION},
    END_OF_TABLE,
};
const AttrInfo VARIABLE_ATTR_DATA[] = {
    {u"name", ATTR_NAME, QNAME_VALUE},
    {u"select", ATTR_SELECT, EXPRESSION},
    {u"as", ATTR_AS, SEQUENCE_TYPE},
    END_OF_TABLE,
};
const AttrInfo COMMENT_ATTR_DATA[] = {
    {u"select", ATTR_SELECT, EXPRESSION},
    END_OF_TABLE,
};
// The name is an attribute value template here, so it reaches the grammar as child lexer tokens;
// in the tables for templates, functions and variables it is a fixed QName carried by the
// attribute token itself.
const AttrInfo PI_ATTR_DATA[] = {
    {u"name", ATTR_NAME, AVT},
    {u"select", ATTR_SELECT, EXPRESSION},
    END_OF_TABLE,
};
const AttrInfo ATTRIBUTE_ATTR_DATA[] = {
    {u"name", ATTR_NAME, AVT},
    {u"namespace", ATTR_NAMESPACE_AVT, AVT},
    {u"select", ATTR_SELECT, EXPRESSION},
    {u"separator", ATTR_SEPARATOR, AVT},
    END_OF_TABLE,
};
const AttrInfo ANALYZE_STRING_ATTR_DATA[] = {
    {u"select", ATTR_SELECT, EXPRESSION},
    {u"regex", ATTR_REGEX, AVT},
    {u"flags", ATTR_FLAGS, AVT},
    END_OF_TABLE,
};
const AttrInfo COPY_OF_ATTR_DATA[] = {
    {u"select", ATTR_SELECT, EXPRESSION},
    {u"copy-namespaces", ATTR_COPY_NAMESPACES, YES_NO},
    END_OF_TABLE,
};
const AttrInfo COPY_ATTR_DATA[] = {
    {u"copy-namespaces", ATTR_COPY_NAMESPACES, YES_NO},
    {u"inherit-namespaces", ATTR_INHERIT_NAMESPACES, YES_NO},
    END_OF_TABLE,
};
const AttrInfo FOR_EACH_ATTR_DATA[] = {
    {u"select", ATTR_SELECT, EXPRESSION},
    END_OF_TABLE,
};
const AttrInfo OUTPUT_ATTR_DATA[] = {
    {u"name", ATTR_NAME, QNAME_VALUE},
    {u"method", ATTR_METHOD, OUTPUT_METHOD},
    {u"byte-order-mark", ATTR_BYTE_ORDER_MARK, YES_NO},
    {u"cdata-section-elements", ATTR_CDATA_SECTION_ELEMENTS, QNAMES},
    {u"doctype-public", ATTR_DOCTYPE_PUBLIC, STRING},
    {u"doctype-system", ATTR_DOCTYPE_SYSTEM, STRING},
    {u"encoding", ATTR_ENCODING, STRING},
    {u"escape-uri-attributes", ATTR_ESCAPE_URI_ATTRIBUTES, YES_NO},
    {u"include-content-type", ATTR_INCLUDE_CONTENT_TYPE, YES_NO},
    {u"indent", ATTR_INDENT, YES_NO},
    {u"media-type", ATTR_MEDIA_TYPE, STRING},
    {u"normalization-form", ATTR_NORMALIZATION_FORM, STRING},
    {u"omit-xml-declaration", ATTR_OMIT_XML_DECLARATION, YES_NO},
    {u"standalone", ATTR_STANDALONE, STRING},
    {u"undeclare-prefixes", ATTR_UNDECLARE_PREFIXES, YES_NO},
    {u"use-character-maps", ATTR_USE_CHARACTER_MAPS, QNAMES},
    {u"version", ATTR_VERSION, STRING},
    END_OF_TABLE,
};
// The namespace attribute has its own token here, ATTR_NAMESPACE_STR, because its value arrives as
// a plain string; the element and attribute tables use ATTR_NAMESPACE_AVT, whose value follows as
// separate tokens.
const AttrInfo IMPORT_SCHEMA_ATTR_DATA[] = {
    {u"namespace", ATTR_NAMESPACE_STR, STRING},
    {u"schema-location", ATTR_SCHEMA_LOCATION, STRING},
    END_OF_TABLE,
};
const AttrInfo ELEMENT_ATTR_DATA[] = {
    {u"name", ATTR_NAME, AVT},
    {u"namespace", ATTR_NAMESPACE_AVT, AVT},
    END_OF_TABLE,
};
const AttrInfo NAMESPACE_ATTR_DATA[] = {
    {u"name", ATTR_NAME, AVT},
    {u"select", ATTR_SELECT, EXPRESSION},
    END_OF_TABLE,
};

constexpr XSLT2Lexer::WhitespaceMode STRIP = XSLT2Lexer::WHITESPACE_STRIP;
constexpr XSLT2Lexer::WhitespaceMode PRESERVE = XSLT2Lexer::WHITESPACE_PRESERVE;
constexpr XSLT2Lexer::WhitespaceMode DEFAULT = XSLT2Lexer::WHITESPACE_DEFAULT;

// Both stylesheet and transform give XSLT_STYLESHEET, so code that tests the token, such as
// setNamespace, covers the two spellings. Where the attribute table is null, an attribute in no
// namespace is refused with XTSE0090. The last column decides on whitespace-only text directly
// inside the instruction: STRIP drops it even under xml:space="preserve", PRESERVE keeps it, and
// DEFAULT follows xml:space.
const InstructionInfo INSTRUCTION_INFO[] = {
    {u"stylesheet", XSLT_STYLESHEET, STYLESHEET_ATTR_DATA, STRIP},
    {u"transform", XSLT_STYLESHEET, STYLESHEET_ATTR_DATA, STRIP},
    {u"template", XSLT_TEMPLATE, TEMPLATE_ATTR_DATA, DEFAULT},
    {u"function", XSLT_FUNCTION, FUNCTION_ATTR_DATA, DEFAULT},
    {u"value-of", XSLT_VALUE_OF, VALUE_OF_ATTR_DATA, DEFAULT},
    {u"text", XSLT_TEXT, nullptr, PRESERVE},
    {u"apply-templates", XSLT_APPLY_TEMPLATES, APPLY_TEMPLATES_ATTR_DATA, STRIP},
    {u"call-template", XSLT_CALL_TEMPLATE, CALL_TEMPLATE_ATTR_DATA, STRIP},
    {u"with-param", XSLT_WITH_PARAM, WITH_PARAM_ATTR_DATA, DEFAULT},
    {u"sequence", XSLT_SEQUENCE, SEQUENCE_ATTR_DATA, DEFAULT},
    {u"param", XSLT_PARAM, PARAM_ATTR_DATA, DEFAULT},
    {u"choose", XSLT_CHOOSE, nullptr, STRIP},
    {u"when", XSLT_WHEN, G_TEST_ATTR_DATA, DEFAULT},
    {u"otherwise", XSLT_OTHERWISE, nullptr, DEFAULT},
    {u"if", XSLT_IF, G_TEST_ATTR_DATA, DEFAULT},
    {u"variable", XSLT_VARIABLE, VARIABLE_ATTR_DATA, DEFAULT},
    {u"comment", XSLT_COMMENT, COMMENT_ATTR_DATA, DEFAULT},
    {u"processing-instruction", XSLT_PI, PI_ATTR_DATA, DEFAULT},
    {u"document", XSLT_DOCUMENT, nullptr, DEFAULT},
    {u"attribute", XSLT_ATTRIBUTE, ATTRIBUTE_ATTR_DATA, DEFAULT},
    {u"analyze-string", XSLT_ANALYZE_STRING, ANALYZE_STRING_ATTR_DATA, STRIP},
    {u"matching-substring", XSLT_MATCHING_SUBSTRING, nullptr, DEFAULT},
    {u"non-matching-substring", XSLT_NON_MATCHING_SUBSTRING, nullptr, DEFAULT},
    {u"copy-of", XSLT_COPY_OF, COPY_OF_ATTR_DATA, DEFAULT},
    {u"copy", XSLT_COPY, COPY_ATTR_DATA, DEFAULT},
    {u"for-each", XSLT_FOR_EACH, FOR_EACH_ATTR_DATA, DEFAULT},
    {u"output", XSLT_OUTPUT, OUTPUT_ATTR_DATA, DEFAULT},
    {u"import-schema", XSLT_IMPORT_SCHEMA, IMPORT_SCHEMA_ATTR_DATA, DEFAULT},
    {u"element", XSLT_ELEMENT, ELEMENT_ATTR_DATA, DEFAULT},
    {u"namespace", XSLT_NAMESPACE, NAMESPACE_ATTR_DATA, DEFAULT},
    {nullptr, 0, nullptr, STRIP},
};

// Compares case-sensitively, row by row. The result points into the static table, so a stack entry
// can hold it without owning it; null makes the caller raise an error.
const InstructionInfo* findInstruction(const XMLCh* localname) {
  for (const InstructionInfo* row = INSTRUCTION_INFO; row->name != nullptr; ++row) {
    if (XMLString::equals(row->name, localname)) return row;
  }
  return nullptr;
}

// The caller has already ruled out attributes in a namespace, so the local name alone identifies
// the row. Null means the instruction does not take the attribute.
const AttrInfo* findAttribute(const InstructionInfo& instruction, const XMLCh* localname) {
  if (instruction.attributes == nullptr) return nullptr;
  for (const AttrInfo* row = instruction.attributes; row->name != nullptr; ++row) {
    if (XMLString::equals(row->name, localname)) return row;
  }
  return nullptr;
}

/// Every code unit an XML space; the empty text is whitespace too.
bool isWhitespaceOnly(const XMLCh* text) {
  for (; *text != 0; ++text) {
    if (!XMLChar1_0::isWhitespace(*text)) return false;
  }
  return true;
}

// Kinds without a special start state share MODE_NORMAL. Strings, QNames and yes-or-no values are
// listed for completeness of the switch; attrs_state filters them out through isChildLexed before
// it asks for a mode.
XQLexer::StartMode startMode(XSLT2Lexer::ValueKind kind) {
  switch (kind) {
    case XSLT2Lexer::VALUE_AVT:
      return XQLexer::MODE_ATTR_VALUE_TEMPLATE;
    case XSLT2Lexer::VALUE_MODES:
      return XQLexer::MODE_TEMPLATE_MODES;
    case XSLT2Lexer::VALUE_OUTPUT_METHOD:
      return XQLexer::MODE_OUTPUT_METHOD;
    case XSLT2Lexer::VALUE_QNAMES:
      return XQLexer::MODE_QNAMES;
    case XSLT2Lexer::VALUE_PATTERN:
    case XSLT2Lexer::VALUE_SEQUENCE_TYPE:
    case XSLT2Lexer::VALUE_EXPRESSION:
    case XSLT2Lexer::VALUE_STRING:
    case XSLT2Lexer::VALUE_QNAME:
    case XSLT2Lexer::VALUE_YES_NO:
      return XQLexer::MODE_NORMAL;
  }
  VANTOR_UNREACHABLE(u"XSLT2Lexer: unknown attribute value kind");
}

// False for the three kinds whose value travels inside the attribute token; for the others the
// value follows as further tokens. A new ValueKind counts as child-lexed unless it is excluded
// here, and then also needs a case in startMode.
bool isChildLexed(XSLT2Lexer::ValueKind kind) {
  return kind != XSLT2Lexer::VALUE_STRING && kind != XSLT2Lexer::VALUE_QNAME && kind != XSLT2Lexer::VALUE_YES_NO;
}

// Null gives an empty string, so a missing URI can go straight into an error message. The text is
// copied because the UTF8Str temporary ends with the statement.
std::string utf8(const XMLCh* text) {
  return text != nullptr ? std::string(UTF8Str(text).str()) : std::string();
}

}  // namespace

// A literal result element has no table row, so xml:space alone decides. For an instruction the
// row comes first: with preserveSpace set, a STRIP row still gives false and a DEFAULT row gives
// true.
bool XSLT2Lexer::ElementStackEntry::reportWhitespace() const {
  if (info == nullptr) return preserveSpace;
  return info->whitespace == WHITESPACE_PRESERVE || (info->whitespace == WHITESPACE_DEFAULT && preserveSpace);
}

XSLT2Lexer::XSLT2Lexer(DynamicContext* context, const InputSource& source, VantorEnums::Language language)
  : Lexer(context->getMemoryManager(), language, source.getSystemId(), 0, 0),
    context_(context),
    textBuffer_(1023, context->getMemoryManager()) {}

// An error raised in the middle of a document leaves elements open, so whatever is still on the
// stack is freed here. The resolvers are left alone, since they belong to the memory manager.
XSLT2Lexer::~XSLT2Lexer() {
  while (elementStack_ != nullptr) popElementStack();
}

// The child's 0 ends an attribute value, not the document, so it is swallowed and the same call
// goes on with the stylesheet's events. For select="$x" the first call returns ATTR_SELECT, later
// calls return the tokens of $x, and the call that meets the child's 0 returns whatever comes
// after the attribute.
int XSLT2Lexer::yylex(yystype* value, yyltype* location) {
  if (childLexer_ != nullptr) {
    const int token = childLexer_->yylex(value, location);
    if (token != 0) {
      // Copies the child's place into this lexer, so that an error raised through it points into
      // the attribute value and not at its start.
      line_ = location->first_line;
      column_ = location->first_column;
      return token;
    }
    childLexer_.reset();
  }
  *value = yystype();
  switch (state_) {
    case LANG_TOKEN:
      return lang_token_state(value, location);
    case CURRENT_EVENT:
      return current_event_state(value, location);
    case POP_ELEMENT_STACK:
      // The pop must come before the next event is read: that event belongs to the parent, whose
      // whitespace and namespace rules then have to be on top.
      popElementStack();
      state_ = NEXT_EVENT;
      return next_event_state(value, location);
    case NEXT_EVENT:
      return next_event_state(value, location);
  }
  VANTOR_UNREACHABLE(u"XSLT2Lexer::yylex: unknown state");
}

// Forwards to the child, which is the lexer that splits up expression text; between attribute
// values there is nothing to undo.
void XSLT2Lexer::undoLessThan() {
  if (childLexer_ != nullptr) childLexer_->undoLessThan();
}

const DOMXPathNSResolver* XSLT2Lexer::getNSResolver() const {
  return elementStack_ != nullptr ? elementStack_->nsResolver : nullptr;
}

// Returns the leading language token without reading an event or touching the location; the first
// event is fetched by the following call.
int XSLT2Lexer::lang_token_state(yystype*, yyltype*) {
  state_ = NEXT_EVENT;
  return LANG_XSLT2;
}

int XSLT2Lexer::next_event_state(yystype* value, yyltype* location) {
  nextEvent(location);
  // Set before the event is examined, because END_DOCUMENT returns without changing the state.
  // Later calls then look at that same event again instead of reading on.
  state_ = CURRENT_EVENT;
  return current_event_state(value, location);
}

// Loops until an event yields a token; a continue inside the switch runs nextEvent in the loop
// header. Entered again with state_ at CURRENT_EVENT, it handles the same event a second time. For
// <a>hi</a> the end tag first releases the text token; the next call sees the same end tag with
// textPending_ false and returns XSLT_END_ELEMENT.
int XSLT2Lexer::current_event_state(yystype* value, yyltype* location) {
  for (;; nextEvent(location)) {
    switch (getEventType()) {
      case START_DOCUMENT:
        pushElementStack();
        continue;
      case END_DOCUMENT:
        // Sticky: every call after the end gives 0 again.
        if (elementStack_ != nullptr) popElementStack();
        return END_OF_FILE;
      case TEXT: {
        // Only the first piece of a run fetches a location, so text split over several events is
        // placed where it starts.
        if (!textPending_) getEventLocation(location);
        const EventParts text = eventParts();
        // With a count of 0 the buffer would take the text up to its terminator.
        if (text.length != 0) textBuffer_.append(text.value, text.length);
        textPending_ = true;
        continue;
      }
      case NAMESPACE:
        if (const int token = namespaceEvent(value, location)) return token;
        continue;
      case ATTRIBUTE:
        if (const int token = attrs_state(value, location)) return token;
        continue;
      case START_ELEMENT: {
        const EventParts element = eventParts();
        const bool xslt = XMLString::equals(element.uri, XSLT_URI);
        // Pending text is settled before the push and before the tag's location is fetched: it
        // belongs to the parent, so the parent's whitespace rule must still be on top and the
        // literal must keep the text's own place. Dropped text gives 0 and the tag is handled in
        // this same call.
        if (textPending_) {
          if (const int token = reportText(value, xslt && XMLString::equals(element.localname, u"param"))) {
            state_ = CURRENT_EVENT;
            return token;
          }
        }
        getEventLocation(location);
        pushElementStack();
        state_ = NEXT_EVENT;
        // The new entry's info stays null for a literal result element, and that null is what
        // attrs_state and namespaceEvent test to tell it from an instruction.
        if (!xslt) {
          value->astNode = makeQNameLiteral(element.uri, element.prefix, element.localname);
          return XSLT_ELEMENT_NAME;
        }
        elementStack_->info = findInstruction(element.localname);
        if (elementStack_->info == nullptr)
          raise(("Unrecognized XSLT element {" + utf8(element.uri) + "}" + utf8(element.localname)).c_str());
        return elementStack_->info->token;
      }
      case END_ELEMENT:
        // The closing element is still on top here, so its own rule applies: the blank in an XSLT
        // text instruction is kept, while blanks before the end tag of a choose are dropped.
        if (textPending_) {
          if (const int token = reportText(value, /*beforeParam=*/false)) {
            state_ = CURRENT_EVENT;
            return token;
          }
        }
        getEventLocation(location);
        // The entry stays until the token after the end tag, so that rules
        // reduced on seeing 503 still see the element's namespaces.
        state_ = POP_ELEMENT_STACK;
        return XSLT_END_ELEMENT;
    }
    VANTOR_UNREACHABLE(u"XSLT2Lexer::current_event_state: unknown event type");
  }
}

// Classifies the whole joined run, so blanks next to real characters are part of one
// XSLT_TEXT_NODE. Before a param, whitespace is dropped even where xml:space asks to keep it. An
// empty run counts as whitespace.
int XSLT2Lexer::reportText(yystype* value, bool beforeParam) {
  const XMLCh* text = textBuffer_.getRawBuffer();
  const bool whitespace = isWhitespaceOnly(text);
  // Only whitespace may stand before a parameter; anything else is reported so that the grammar refuses it.
  const bool report = beforeParam ? !whitespace : !whitespace || elementStack_->reportWhitespace();
  int token = END_OF_FILE;
  if (report) {
    // Pooled before the reset below, because text points into the buffer that is about to be
    // emptied and reused.
    value->astNode = makeStringLiteral(mm_->getPooledString(text));
    token = whitespace ? XSLT_WS_TEXT_NODE : XSLT_TEXT_NODE;
  }
  textBuffer_.reset();
  textPending_ = false;
  return token;
}

// Also refills valueOffsets_ as a side effect. lexValue hands that vector to the child, so this
// must have run for the current attribute before lexValue is called.
XSLT2Lexer::EventParts XSLT2Lexer::eventParts() {
  EventParts parts;
  getEventName(parts.prefix, parts.uri, parts.localname);
  getEventValue(parts.value, parts.length, valueOffsets_);
  return parts;
}

// Handles xml:space first, then splits on whether the element is a literal result element or an
// instruction. The order matters: the instruction branch leaves early for attributes in a
// namespace and would otherwise miss xml:space.
int XSLT2Lexer::attrs_state(yystype* value, yyltype* location) {
  const EventParts attr = eventParts();
  getEventLocation(location);

  ElementStackEntry* top = elementStack_;
  // The setting lands on the element's own entry; children copy it when pushed and it vanishes
  // with the pop. A value other than preserve or default keeps the inherited setting.
  if (XMLString::equals(attr.uri, XMLUni::fgXMLURIName) && XMLString::equals(attr.localname, u"space")) {
    if (XMLString::equals(attr.value, u"preserve"))
      top->preserveSpace = true;
    else if (XMLString::equals(attr.value, u"default"))
      top->preserveSpace = false;
  }

  if (top->info == nullptr) {
    // On a literal result element, the XSLT namespace's attributes are the
    // stylesheet's own (xsl:version, xsl:exclude-result-prefixes), not the result's.
    if (XMLString::equals(attr.uri, XSLT_URI)) return END_OF_FILE;
    // Built before lexValue, which moves the lexer's current place to the value; in the other
    // order the name node would be located there.
    value->astNode = makeQNameLiteral(attr.uri, attr.prefix, attr.localname);
    lexValue(attr.value, attr.length, XQLexer::MODE_ATTR_VALUE_TEMPLATE, location);
    state_ = NEXT_EVENT;
    return XSLT_ATTR_NAME;
  }

  // Attributes in a namespace (foreign extensions, xml:space) mean nothing to an instruction.
  if (attr.uri != nullptr) return END_OF_FILE;
  const AttrInfo* row = findAttribute(*top->info, attr.localname);
  if (row == nullptr) raise(("Unexpected attribute {}" + utf8(attr.localname) + " [err:XTSE0090]").c_str());
  // Either way one attribute token is returned from this call. select="1" starts a child whose
  // tokens follow on later calls, while override="yes" stores true in the token's value and starts
  // no child.
  if (isChildLexed(row->kind))
    lexValue(attr.value, attr.length, startMode(row->kind), location);
  else
    attributeValue(*row, attr.value, value, location);
  state_ = NEXT_EVENT;
  return row->token;
}

// Fills boolean for a yes-or-no attribute and str for a QName or string. The value's location is
// fetched just before an error, so that the message points at the value and not at the attribute's
// name.
void XSLT2Lexer::attributeValue(const AttrInfo& attr, const XMLCh* text, yystype* value, yyltype* location) {
  if (attr.kind == VALUE_YES_NO) {
    // Works on a copy because the event's text is read-only. Collapsing shortens the text in place
    // without changing the string's size, hence the comparisons through c_str(). " yes " becomes
    // "yes" and passes; "Yes" and an empty value match neither word and raise XTSE0020.
    std::u16string collapsed(text);
    if (!collapsed.empty()) XMLString::collapseWS(&collapsed[0], mm_);
    const bool yes = XMLString::equals(collapsed.c_str(), u"yes");
    if (!yes && !XMLString::equals(collapsed.c_str(), u"no")) {
      getValueLocation(location);
      raise("The attribute does not have a value of \"yes\" or \"no\" [err:XTSE0020]");
    }
    value->boolean = yes;
    return;
  }
  if (attr.kind == VALUE_QNAME && !XMLChar1_0::isValidQName(text, XMLString::stringLen(text))) {
    getValueLocation(location);
    raise(("The attribute value \"" + utf8(text) + "\" is not a valid xs:QName [err:XTSE0020]").c_str());
  }
  // Pooled because the event's value is valid only until the next nextEvent, while the grammar may
  // use the token's value later.
  value->str = mm_->getPooledString(text);
}

// The value's location must be fetched first, since it sets the line_ and column_ the child starts
// from. The event stays current until yylex has drained the child, so text remains valid while the
// child reads it.
void XSLT2Lexer::lexValue(const XMLCh* text, unsigned int length, XQLexer::StartMode mode, yyltype* location) {
  getValueLocation(location);
  // XPath with the context's Full-Text, Update, extension and 3.0 bits.
  const auto language = VantorEnums::Language((language_ & ~(VantorEnums::LANG_XPATH | VantorEnums::LANG_XSLT)) |
                                              VantorEnums::LANG_XPATH);
  childLexer_ = std::make_unique<XQLexer>(mm_, file_, line_, column_, text, length, valueOffsets_, language, mode);
}

// A prefixed declaration arrives with xmlns as its prefix and the declared prefix as its local
// name: xmlns:p binds p. Binding and reporting are separate steps: an instruction's declaration is
// bound but gives no token, whereas on a literal result element it also becomes an attribute
// constructor for the output.
int XSLT2Lexer::namespaceEvent(yystype* value, yyltype* location) {
  const EventParts declaration = eventParts();
  const XMLCh* prefix = declaration.prefix;
  const XMLCh* localname = declaration.localname;
  // Pooled because bindings and nodes made from it outlive the event.
  const XMLCh* namespaceURI = mm_->getPooledString(declaration.value);
  getEventLocation(location);

  if (!XMLString::equals(declaration.uri, XMLUni::fgXMLNSURIName)) {
    setNamespace(nullptr, namespaceURI);  // an xpath-default-namespace setting
    return END_OF_FILE;
  }
  // A default declaration binds nothing: names in expressions keep no default
  // namespace, and the names of literal result elements come resolved. The
  // xml prefix is bound already and may only be declared to its own URI.
  if (prefix != nullptr && !XMLString::equals(localname, XMLUni::fgXMLString)) setNamespace(localname, namespaceURI);
  if (elementStack_->info != nullptr) return END_OF_FILE;
  // The XSLT namespace is the stylesheet's, and stays out of the result.
  if (XMLString::equals(namespaceURI, XSLT_URI)) return END_OF_FILE;

  // The vector takes its own storage and its elements from the memory manager, like the nodes it
  // is handed to, so nothing here deletes it.
  VectorOfASTNodes* content =
      new (mm_->allocate(sizeof(VectorOfASTNodes))) VectorOfASTNodes(VectorOfASTNodes::allocator_type(mm_));
  content->push_back(makeStringLiteral(namespaceURI));
  value->astNode = wrap(new (mm_) XQAttributeConstructor(makeDirectName(prefix, localname), content, mm_));
  state_ = NEXT_EVENT;
  return XSLT_XMLNS_ATTR;
}

// Below the stylesheet element a resolver is created at an element's first declaration and reused
// for its further ones. With a and b declared on one element, the first call makes a resolver and
// the second finds top->nsResolver different from the inherited one and adds to it.
void XSLT2Lexer::setNamespace(const XMLCh* prefix, const XMLCh* uri) {
  ElementStackEntry* top = elementStack_;
  if (top->info != nullptr && top->info->token == XSLT_STYLESHEET) {
    if (prefix != nullptr && *prefix != 0)
      context_->setNamespaceBinding(prefix, uri);
    else
      context_->setDefaultElementAndTypeNS(uri);
    return;
  }
  const VantorNSResolverImpl* inherited = top->prev != nullptr ? top->prev->nsResolver : nullptr;
  // Equal pointers mean the resolver is still the parent's, or null. Adding to it would leak the
  // binding to the parent and its later children, so a new one is chained to it; the outermost one
  // chains to the context's resolver.
  if (top->nsResolver == inherited) {
    const DOMXPathNSResolver* parent = inherited != nullptr ? inherited : context_->getNSResolver();
    top->nsResolver = new (mm_) VantorNSResolverImpl(mm_, parent);
  }
  top->nsResolver->addNamespaceBinding(prefix, uri);
}

ASTNode* XSLT2Lexer::makeQNameLiteral(const XMLCh* uri, const XMLCh* prefix, const XMLCh* localname) {
  return wrap(new (mm_) XQQNameLiteral(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, SchemaSymbols::fgDT_QNAME, uri, prefix,
                                       localname, mm_));
}

// Rebuilds the name as written in the tag: prefix xmlns and local name p give "xmlns:p", and a
// null prefix leaves the local name alone.
ASTNode* XSLT2Lexer::makeDirectName(const XMLCh* prefix, const XMLCh* localname) {
  XMLBuffer qname(63, mm_);
  if (prefix != nullptr) {
    qname.set(prefix);
    qname.append(u':');
  }
  qname.append(localname);
  return wrap(new (mm_) XQDirectName(qname.getRawBuffer(), /*useDefaultNamespace=*/true, mm_));
}

ASTNode* XSLT2Lexer::makeStringLiteral(const XMLCh* text) {
  return wrap(new (mm_) XQLiteral(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, SchemaSymbols::fgDT_STRING, text,
                                  AnyAtomicType::AOT_STRING, mm_));
}

// Stamps the node with the place last set by a location call, so nodes must be made before the
// lexer moves on. Negative lines or columns become 0, because a cast of -1 to unsigned would give
// a huge number.
ASTNode* XSLT2Lexer::wrap(ASTNode* node) {
  node->setLocationInfo(file_, line_ < 0 ? 0u : static_cast<unsigned int>(line_),
                        column_ < 0 ? 0u : static_cast<unsigned int>(column_));
  return node;
}

// The child shares its parent's resolver pointer instead of copying the resolver, and setNamespace
// relies on that equality to detect an element without declarations of its own. info starts null
// and is filled in by the start-tag code.
void XSLT2Lexer::pushElementStack() {
  ElementStackEntry* entry = new ElementStackEntry();
  if (elementStack_ != nullptr) {
    entry->preserveSpace = elementStack_->preserveSpace;
    entry->nsResolver = elementStack_->nsResolver;
  }
  entry->prev = elementStack_;
  elementStack_ = entry;
}

// The stack must not be empty. The entry is deleted but its resolver is not, because parsed
// expressions can still refer to it.
void XSLT2Lexer::popElementStack() {
  ElementStackEntry* entry = elementStack_;
  elementStack_ = entry->prev;
  delete entry;
}

// Reports at line_ and column_, so a caller fetches the event's or value's location beforehand.
// Error is expected to throw; the second call upholds [[noreturn]] should it ever return.
void XSLT2Lexer::raise(const char* message) {
  Error(message, line_, column_);
  vantorRaiseInternal(u"XSLT2Lexer::raise: the lexer did not raise", __FILE__, __LINE__);
}
