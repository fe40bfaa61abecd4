// Stylesheets read from memory for the reader tests.
#include "parser/StylesheetTestSupport.hpp"

#include "parser/XQTokens.hpp"

#include <vantor/ast/XQAttributeConstructor.hpp>
#include <vantor/ast/XQDirectName.hpp>
#include <vantor/ast/XQLiteral.hpp>
#include <vantor/ast/XQQNameLiteral.hpp>
#include <vantor/exceptions/XQException.hpp>

#include "support/TestSupport.hpp"

#include <vector>

// Runs the XSLT lexer over a stylesheet held in memory and writes what it delivers as text, one
// line per event or token, so that tests can compare strings. open() builds the lexer, and the
// fixture then drives it either by nextEvent() up to the end of the document or by yylex() up to
// token 0. Describing an event reads the current lexer, so open() and nextEvent() must come first.
// The two error functions run the same loops and keep only the error's text.
XERCES_CPP_NAMESPACE_USE

namespace vt {
namespace {

// Indexed by the lexer's event type, so the order must match that enumeration and a new event type
// needs its name at the same place.
const char* const EVENT_NAMES[] = {"START_DOCUMENT", "END_DOCUMENT", "START_ELEMENT", "END_ELEMENT",
                                   "NAMESPACE",      "ATTRIBUTE",    "TEXT"};

/// Line ends and tabs written out, so that a dump stays one line per item.
std::string visible(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

// The quotes keep an empty text apart from no value at all: the first shows as "", the second as
// nothing.
std::string quoted(const XMLCh* text) {
  return "\"" + visible(utf8(text)) + "\"";
}

// The cast is unchecked, so the node must be a QName literal. The form is Q{uri}prefix:local, or
// Q{uri}local without a prefix.
std::string qnameOf(const ASTNode* node) {
  const XQQNameLiteral* name = static_cast<const XQQNameLiteral*>(node);
  std::string out = "Q{" + utf8(name->getURI()) + "}";
  if (name->getPrefix() != nullptr) out += utf8(name->getPrefix()) + ":";
  return out + utf8(name->getLocalName());
}

std::string declarationOf(const ASTNode* node) {
  const XQAttributeConstructor* attribute = static_cast<const XQAttributeConstructor*>(node);
  const XQDirectName* name = static_cast<const XQDirectName*>(attribute->getName());
  // The namespace URI is read from the first child, so the constructor must have at least one, and
  // it must be a literal.
  const ASTNode* uri = attribute->getChildren()->front();
  return utf8(name->getQName()) + "=" + quoted(static_cast<const XQLiteral*>(uri)->getValue());
}

// Lists the tokens whose value is in the boolean member; valueOf() looks for the others' values in
// the node or the string.
bool isYesNo(int token) {
  switch (token) {
    case XQToken::ATTR_TUNNEL:
    case XQToken::ATTR_REQUIRED:
    case XQToken::ATTR_OVERRIDE:
    case XQToken::ATTR_COPY_NAMESPACES:
    case XQToken::ATTR_INHERIT_NAMESPACES:
    case XQToken::ATTR_BYTE_ORDER_MARK:
    case XQToken::ATTR_ESCAPE_URI_ATTRIBUTES:
    case XQToken::ATTR_INCLUDE_CONTENT_TYPE:
    case XQToken::ATTR_INDENT:
    case XQToken::ATTR_OMIT_XML_DECLARATION:
    case XQToken::ATTR_UNDECLARE_PREFIXES:
      return true;
    default:
      return false;
  }
}

// The token decides which member of the value is meaningful, so a new token that carries a node
// needs a case here.
std::string valueOf(int token, const yystype& value) {
  switch (token) {
    case XQToken::XSLT_ELEMENT_NAME:
    case XQToken::XSLT_ATTR_NAME:
      return qnameOf(value.astNode);
    case XQToken::XSLT_XMLNS_ATTR:
      return declarationOf(value.astNode);
    case XQToken::XSLT_TEXT_NODE:
    case XQToken::XSLT_WS_TEXT_NODE:
      return quoted(static_cast<const XQLiteral*>(value.astNode)->getValue());
    default:
      if (isYesNo(token)) return value.boolean ? "true" : "false";
      return value.str != nullptr ? quoted(value.str) : "";
  }
}

std::string errorText(const XQException& e) {
  return utf8(e.getReason()) + " @" + std::to_string(e.getQueryLine()) + ":" + std::to_string(e.getQueryColumn());
}

}  // namespace

XercesXSLT2Lexer& StylesheetFixture::open(const std::string& text, unsigned int language) {
  // The old lexer goes first, because it was built on the source and the bytes that are replaced
  // next.
  lexer_.reset();
  // Copied into the fixture because the source reads from this buffer, which must outlive the
  // caller's string.
  bytes_ = text;
  source_ =
      std::make_unique<MemBufInputSource>(reinterpret_cast<const XMLByte*>(bytes_.data()), bytes_.size(), "test.xsl");
  lexer_ = std::make_unique<XercesXSLT2Lexer>(&context, *source_, VantorEnums::Language(language));
  return *lexer_;
}

std::string StylesheetFixture::describeEvent() {
  const XSLT2Lexer::EventType type = lexer_->getEventType();
  std::string out = EVENT_NAMES[type];
  const XMLCh* prefix = nullptr;
  const XMLCh* uri = nullptr;
  const XMLCh* localname = nullptr;
  lexer_->getEventName(prefix, uri, localname);
  if (localname != nullptr) {
    out += " ";
    if (prefix != nullptr) out += utf8(prefix) + ":";
    out += utf8(localname);
    if (uri != nullptr) out += "{" + utf8(uri) + "}";
  }
  const XMLCh* value = nullptr;
  unsigned int length = 0;
  std::vector<XQLexer::ValueOffset> offsets;
  lexer_->getEventValue(value, length, offsets);
  // The value is printed for these three kinds only; for the others it is fetched but left out.
  if (type == XSLT2Lexer::NAMESPACE || type == XSLT2Lexer::ATTRIBUTE) out += "=" + quoted(value);
  if (type == XSLT2Lexer::TEXT) out += " " + quoted(value);
  yyltype location{};
  lexer_->getEventLocation(&location);
  return out + "@" + std::to_string(location.first_line) + ":" + std::to_string(location.first_column);
}

std::string StylesheetFixture::events(const std::string& text) {
  open(text);
  std::string out;
  yyltype location{};
  // The event is fetched before it is described, and END_DOCUMENT is written as the last line
  // before the loop ends.
  do {
    lexer_->nextEvent(&location);
    out += describeEvent() + "\n";
  } while (lexer_->getEventType() != XSLT2Lexer::END_DOCUMENT);
  return out;
}

std::string describeToken(int token, const yystype& value, const yyltype& location) {
  std::string out = std::to_string(token) + " " + XQToken::displayName(token);
  const std::string shown = valueOf(token, value);
  // A token without a value gets no extra space, so the line reads number, name, place.
  if (!shown.empty()) out += " " + shown;
  return out + " @" + std::to_string(location.first_line) + ":" + std::to_string(location.first_column);
}

std::string StylesheetFixture::tokens(const std::string& text, unsigned int language) {
  XercesXSLT2Lexer& lexer = open(text, language);
  std::string out;
  for (;;) {
    // Cleared for each token, so one that sets no value does not show that of the token before it.
    yystype value{};
    yyltype location{};
    const int token = lexer.yylex(&value, &location);
    if (token == 0) return out;
    out += describeToken(token, value, location) + "\n";
  }
}

std::string StylesheetFixture::tokenError(const std::string& text, unsigned int language) {
  try {
    // The dump is dropped; reading to the end brings out an error wherever it lies in the text.
    tokens(text, language);
  } catch (const XQException& e) {
    return errorText(e);
  }
  return "";
}

std::string StylesheetFixture::eventError(const std::string& text) {
  try {
    events(text);
  } catch (const XQException& e) {
    return errorText(e);
  }
  return "";
}

// The attributes follow the closing quote of the xsl namespace directly, so a non-empty string
// must begin with a space.
std::string stylesheet(const std::string& body, const std::string& attributes) {
  return std::string("<xsl:stylesheet version=\"2.0\" xmlns:xsl=\"") + XSL_NS + "\"" + attributes + ">" + body +
         "</xsl:stylesheet>";
}

}  // namespace vt
