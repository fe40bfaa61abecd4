// The grammar's token source: the query lexer and the stylesheet reader implement it.
#pragma once

#include "parser/XQParserTypes.hpp"

#include <vantor/context/VantorEnums.hpp>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMXPathNSResolver;
XERCES_CPP_NAMESPACE_END

class XPath2MemoryManager;

/// Holds what every grammar action reads from its token source: the memory
/// manager that token texts and nodes live in, the language bits, the query
/// file and the current position (just after the last token matched).
class Lexer {
public:
  /// `queryFile` may be null; it is pooled in `mm`, which must outlive the lexer.
  Lexer(XPath2MemoryManager* mm, VantorEnums::Language language, const XMLCh* queryFile, int line, int column);
  virtual ~Lexer();
  Lexer(const Lexer&) = delete;
  Lexer& operator=(const Lexer&) = delete;

  /// The next token number (0 at the end of the text), its value and its place.
  virtual int yylex(yystype* value, yyltype* location) = 0;
  /// Takes back the start-tag state a "<" entered, once the grammar has read
  /// it as the less-than operator.
  virtual void undoLessThan() = 0;
  /// The resolver of in-scope namespaces for names in the token stream; null
  /// when the static context's resolver applies.
  virtual const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* getNSResolver() const;
  /// The text the offsets of locations count in (line ends normalised), or
  /// null for a lexer that reads no single text.
  virtual const XMLCh* getSourceText() const;

  /// Raises an `XQException` at (line, column) whose reason is `message`
  /// (UTF-8), followed by " [err:XPST0003]" unless it already holds "[err:".
  /// Returns without raising only while errors are suppressed (look-ahead).
  void Error(const char* message, int line, int column);
  /// Raises "Invalid <language> syntax: <construct> [err:XPST0003]", the
  /// language named after the XPath, Full-Text, Update and extension bits.
  void Error(VantorEnums::Language language, const char* construct, unsigned int line, unsigned int column);

  XPath2MemoryManager* getMemoryManager() const { return mm_; }
  VantorEnums::Language getLanguage() const { return language_; }
  /// True when every bit of `bits` is set in the language.
  bool hasLanguage(unsigned int bits) const { return (language_ & bits) == bits; }
  /// For a version declaration, which turns the 3.0 syntax off for the rest of the text.
  void setLanguage(VantorEnums::Language language) { language_ = language; }
  const XMLCh* getFile() const { return file_; }
  int getLine() const { return line_; }
  int getColumn() const { return column_; }

protected:
  XPath2MemoryManager* mm_;
  VantorEnums::Language language_;
  const XMLCh* file_;
  int line_;
  int column_;
  /// Off in look-ahead copies, which must never raise.
  bool generateErrors_ = true;
};
