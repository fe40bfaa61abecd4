// The XSLT token producer: a stylesheet's XML events become the grammar's tokens,
// with attribute values lexed as XPath by a child query lexer.
#pragma once

#include "lexer/Lexer.hpp"
#include "lexer/XQLexer.hpp"

#include <vantor/context/VantorEnums.hpp>

#include <xercesc/framework/XMLBuffer.hpp>

#include <memory>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class InputSource;
XERCES_CPP_NAMESPACE_END

class ASTNode;
class DynamicContext;
class VantorNSResolverImpl;

/// Reads the events of a subclass (the Xerces-C reader) and turns them into
/// tokens: 260 first, one token per XSLT instruction or literal result
/// element, one per recognised attribute followed by the child lexer's tokens
/// of its value, one per reported text, 503 per end tag and 0 at the end.
///
/// Namespaces declared on the stylesheet element are bound in the static
/// context; those declared below it live in element-stack resolvers, which
/// come from the context's memory manager because the parsed expressions keep
/// them. Errors are raised as `XQException`s at the current event's place.
class XSLT2Lexer : public Lexer {
public:
  enum EventType {
    START_DOCUMENT = 0,
    END_DOCUMENT = 1,
    START_ELEMENT = 2,
    END_ELEMENT = 3,
    /// A namespace declaration, or an xpath-default-namespace setting.
    NAMESPACE = 4,
    ATTRIBUTE = 5,
    TEXT = 6
  };

  enum State { LANG_TOKEN = 0, NEXT_EVENT = 1, CURRENT_EVENT = 2, POP_ELEMENT_STACK = 3 };

  enum WhitespaceMode { WHITESPACE_STRIP = 0, WHITESPACE_PRESERVE = 1, WHITESPACE_DEFAULT = 2 };

  enum ValueKind {
    VALUE_PATTERN = 0,
    VALUE_SEQUENCE_TYPE = 1,
    VALUE_EXPRESSION = 2,
    VALUE_AVT = 3,
    VALUE_STRING = 4,
    VALUE_QNAME = 5,
    VALUE_YES_NO = 6,
    VALUE_MODES = 7,
    VALUE_OUTPUT_METHOD = 8,
    VALUE_QNAMES = 9
  };

  /// One attribute (in no namespace) an instruction takes; a table ends with a null name.
  struct AttrInfo {
    const XMLCh* name;
    int token;
    ValueKind kind;
  };

  /// One instruction of the XSLT namespace; the table ends with a null name.
  struct InstructionInfo {
    const XMLCh* name;
    int token;
    /// Null for an instruction that takes no attributes.
    const AttrInfo* attributes;
    WhitespaceMode whitespace;
  };

  /// One open element; the document has one too.
  struct ElementStackEntry {
    /// Null for a literal result element and for the document.
    const InstructionInfo* info = nullptr;
    bool preserveSpace = false;
    /// The parent's until this element declares a namespace; null while no
    /// element below the stylesheet element has. Lives in the memory manager.
    VantorNSResolverImpl* nsResolver = nullptr;
    /// The parent's entry (not owned here: the stack owns every entry).
    ElementStackEntry* prev = nullptr;

    bool reportWhitespace() const;
  };

  static const XMLCh XSLT_URI[];

  /// The file name is the source's system id; `context` must outlive the lexer.
  XSLT2Lexer(DynamicContext* context, const XERCES_CPP_NAMESPACE::InputSource& source, VantorEnums::Language language);
  ~XSLT2Lexer() override;

  /// The next token; 0 at the end of the document, and on every call after it.
  int yylex(yystype* value, yyltype* location) override;
  void undoLessThan() override;
  /// The resolver of the namespaces declared below the stylesheet element
  /// that are in force at the current token; null when the context's apply.
  const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* getNSResolver() const override;

  // The event interface a reader implements. The names and values returned
  // stay valid until the next `nextEvent`; names are pooled and stay longer.

  /// Moves to the next event; at the end of the document it stays there.
  virtual void nextEvent(yyltype* location) = 0;
  virtual EventType getEventType() const = 0;
  /// Prefix and URI are null when absent, never empty.
  virtual void getEventName(const XMLCh*& prefix, const XMLCh*& uri, const XMLCh*& localname) const = 0;
  /// The attribute value or text, null-terminated, with the offsets that
  /// place its characters in the stylesheet (none: at its element).
  virtual void getEventValue(const XMLCh*& value, unsigned int& length, std::vector<XQLexer::ValueOffset>& offsets) = 0;
  /// Both make the event's place the lexer's current one and the location's.
  virtual void getEventLocation(yyltype* location) = 0;
  virtual void getValueLocation(yyltype* location) = 0;

  /// On the stylesheet element the binding is global (the static context's);
  /// below it, it holds for the top element and its descendants. A null
  /// prefix sets the default element namespace.
  void setNamespace(const XMLCh* prefix, const XMLCh* uri);
  /// Nodes from the memory manager at the lexer's file and current place.
  ASTNode* makeQNameLiteral(const XMLCh* uri, const XMLCh* prefix, const XMLCh* localname);
  ASTNode* makeDirectName(const XMLCh* prefix, const XMLCh* localname);
  ASTNode* makeStringLiteral(const XMLCh* text);
  ASTNode* wrap(ASTNode* node);

protected:
  int lang_token_state(yystype* value, yyltype* location);
  int next_event_state(yystype* value, yyltype* location);
  int current_event_state(yystype* value, yyltype* location);
  /// The token of the current attribute; 0 when it gives none.
  int attrs_state(yystype* value, yyltype* location);

  void pushElementStack();
  void popElementStack();

  DynamicContext* context_;

private:
  /// The current event's names and value.
  struct EventParts {
    const XMLCh* prefix = nullptr;
    const XMLCh* uri = nullptr;
    const XMLCh* localname = nullptr;
    const XMLCh* value = nullptr;
    unsigned int length = 0;
  };
  EventParts eventParts();
  /// The token of the current namespace event; 0 when it gives none.
  int namespaceEvent(yystype* value, yyltype* location);
  /// Pending text as a token, or 0 when it is dropped; the buffer is emptied either way.
  int reportText(yystype* value, bool beforeParam);
  /// Starts a child lexer over the current attribute's value.
  void lexValue(const XMLCh* text, unsigned int length, XQLexer::StartMode mode, yyltype* location);
  /// The yes-or-no, QName or string value of an attribute token.
  void attributeValue(const AttrInfo& attr, const XMLCh* text, yystype* value, yyltype* location);
  [[noreturn]] void raise(const char* message);

  std::unique_ptr<XQLexer> childLexer_;
  std::vector<XQLexer::ValueOffset> valueOffsets_;
  ElementStackEntry* elementStack_ = nullptr;
  State state_ = LANG_TOKEN;
  XERCES_CPP_NAMESPACE::XMLBuffer textBuffer_;
  bool textPending_ = false;
};
