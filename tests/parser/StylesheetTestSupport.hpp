// Stylesheets read from memory for the reader tests: event dumps of the Xerces-C
// reader and token dumps of the XSLT token producer.
#pragma once

#include "parser/XercesXSLT2Lexer.hpp"

#include <vantor/context/VantorEnums.hpp>

#include <xercesc/framework/MemBufInputSource.hpp>

#include "support/TestContext.hpp"

#include <memory>
#include <string>

namespace vt {

constexpr unsigned int STYLESHEET_LANGUAGE = VantorEnums::LANG_XSLT | VantorEnums::LANG_XPATH;
constexpr const char* XSL_NS = "http://www.w3.org/1999/XSL/Transform";

/// Owns a context, the stylesheet's bytes and a reader over them.
class StylesheetFixture {
public:
  /// A reader over `text` (UTF-8) as "test.xsl"; constructing it may raise.
  XercesXSLT2Lexer& open(const std::string& text, unsigned int language = STYLESHEET_LANGUAGE);
  /// The reader the last `open` made.
  XercesXSLT2Lexer& lexer() { return *lexer_; }
  /// The current event as "TYPE prefix:local{uri}=value@line:column": an
  /// absent prefix or URI is left out, so an empty one shows as ":" or "{}".
  std::string describeEvent();
  /// Every event from the next one to END_DOCUMENT, one per line.
  std::string events(const std::string& text);
  /// Every token of `text` up to 0, one per line: "number display [value] @line:column".
  std::string tokens(const std::string& text, unsigned int language = STYLESHEET_LANGUAGE);
  /// The reason and place ("reason @line:column") of the error raised while
  /// `text` is read to its last token; "" when none is raised.
  std::string tokenError(const std::string& text, unsigned int language = STYLESHEET_LANGUAGE);
  /// The same while its events are read.
  std::string eventError(const std::string& text);

  TestContext context;

private:
  std::string bytes_;
  std::unique_ptr<XERCES_CPP_NAMESPACE::MemBufInputSource> source_;
  std::unique_ptr<XercesXSLT2Lexer> lexer_;
};

/// One token as "number display [value] @line:column": names of literal
/// result elements and attributes as Q{uri}prefix:local, a namespace
/// attribute as name="uri", texts and strings quoted, yes-or-no values as
/// true or false.
std::string describeToken(int token, const yystype& value, const yyltype& location);

/// `<xsl:stylesheet version="2.0" xmlns:xsl="...">` + body + `</xsl:stylesheet>`.
std::string stylesheet(const std::string& body, const std::string& attributes = "");

}  // namespace vt
