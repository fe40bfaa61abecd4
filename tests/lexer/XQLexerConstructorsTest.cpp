// Direct and computed constructors: start and end tags, attribute values, element
// content, CDATA sections, processing instructions and XML comments.
#include "lexer/LexerTestSupport.hpp"

#include "parser/XQTokens.hpp"

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using vt::expectDumps;
using vt::XQUERY;

// Checks how the query lexer cuts XQuery constructors into tokens. Most tests pass expectDumps a
// table of query text, language and expected dump, in which each token is its name with its value
// in brackets. The values are the processed ones, so references and doubled quotes or braces show
// up resolved. The lexer changes its reading rules as it enters tags, attribute values, content
// and enclosed expressions, and the dumps pin where it goes back. One test calls yylex by hand,
// because undoLessThan belongs between two reads.
TEST(XQLexerConstructors, TagsAttributesAndEnclosedExpressions) {
  // Whitespace is a token inside a tag but is skipped in an expression, so the spaces around "+"
  // leave no trace once the element has ended. The value '{1}' gives no content token because no
  // text stands beside the braces. Only "xmlns" itself and names with the prefix "xmlns:" become
  // XMLNS_QNAME; "xmlnsx" stays an ordinary name.
  expectDumps({
      {u"<a b=\"x{{y}}\" c='{1}'>text {2} &lt;</a> + 1", XQUERY,
       "LESS_THAN_OP_OR_TAG[<] QNAME[a] WHITESPACE[ ] QNAME[b] VALUE_INDICATOR[=] OPEN_QUOT[\"] "
       "QUOT_ATTR_CONTENT[x{y}] CLOSE_QUOT[\"] WHITESPACE[ ] QNAME[c] VALUE_INDICATOR[=] OPEN_APOS['] LBRACE[{] "
       "INTEGER_NUMBER[1] RBRACE[}] CLOSE_APOS['] START_TAG_CLOSE[>] ELEMENT_CONTENT_TEXT[text ] LBRACE[{] "
       "INTEGER_NUMBER[2] RBRACE[}] ELEMENT_CONTENT_TEXT[ <] END_TAG_OPEN[</] QNAME[a] END_TAG_CLOSE[>] "
       "PLUS[+] INTEGER_NUMBER[1]"},
      // Each element pushes once and pops at its own end, whatever lies between.
      {u"<a><b/>{<c></c>}</a>,", XQUERY,
       "LESS_THAN_OP_OR_TAG[<] QNAME[a] START_TAG_CLOSE[>] LESS_THAN_OP_OR_TAG[<] QNAME[b] EMPTY_TAG_CLOSE[/>] "
       "LBRACE[{] LESS_THAN_OP_OR_TAG[<] QNAME[c] START_TAG_CLOSE[>] END_TAG_OPEN[</] QNAME[c] END_TAG_CLOSE[>] "
       "RBRACE[}] END_TAG_OPEN[</] QNAME[a] END_TAG_CLOSE[>] COMMA[,]"},
      {u"<a xmlns=\"u\" xmlns:p='v' xmlnsx=''/>", XQUERY,
       "LESS_THAN_OP_OR_TAG[<] QNAME[a] WHITESPACE[ ] XMLNS_QNAME[xmlns] VALUE_INDICATOR[=] OPEN_QUOT[\"] "
       "QUOT_ATTR_CONTENT[u] CLOSE_QUOT[\"] WHITESPACE[ ] XMLNS_QNAME[xmlns:p] VALUE_INDICATOR[=] OPEN_APOS['] "
       "APOS_ATTR_CONTENT[v] CLOSE_APOS['] WHITESPACE[ ] QNAME[xmlnsx] VALUE_INDICATOR[=] OPEN_APOS['] CLOSE_APOS['] "
       "EMPTY_TAG_CLOSE[/>]"},
  });
}

TEST(XQLexerConstructors, AttributeValuesAreUnescaped) {
  // A doubled delimiter stands for one, and the other kind of quote needs no doubling: "p''q\""
  // between apostrophes gives p'q". A "<" written as &#x3C; is accepted in a value, although a
  // literal "<" there is an error. The resolved pieces arrive joined in one content token.
  expectDumps({
      // A character reference keeps its line feed; a literal tab or line feed becomes a space.
      {u"<a b=\"x&#10;y\nz\tw\"/>", XQUERY,
       "LESS_THAN_OP_OR_TAG[<] QNAME[a] WHITESPACE[ ] QNAME[b] VALUE_INDICATOR[=] OPEN_QUOT[\"] "
       "QUOT_ATTR_CONTENT[x\ny z w] CLOSE_QUOT[\"] EMPTY_TAG_CLOSE[/>]"},
      {u"<a b=\"x\"\"y'\" c='p''q\"'/>", XQUERY,
       "LESS_THAN_OP_OR_TAG[<] QNAME[a] WHITESPACE[ ] QNAME[b] VALUE_INDICATOR[=] OPEN_QUOT[\"] "
       "QUOT_ATTR_CONTENT[x\"y'] CLOSE_QUOT[\"] WHITESPACE[ ] QNAME[c] VALUE_INDICATOR[=] OPEN_APOS['] "
       "APOS_ATTR_CONTENT[p'q\"] CLOSE_APOS['] EMPTY_TAG_CLOSE[/>]"},
      {u"<a b=\"&amp;&#x3C;{{}}\"/>", XQUERY,
       "LESS_THAN_OP_OR_TAG[<] QNAME[a] WHITESPACE[ ] QNAME[b] VALUE_INDICATOR[=] OPEN_QUOT[\"] "
       "QUOT_ATTR_CONTENT[&<{}] CLOSE_QUOT[\"] EMPTY_TAG_CLOSE[/>]"},
  });
}

TEST(XQLexerConstructors, ElementContent) {
  // A run of text and references is one token, so the parser need not join pieces. "{{x}}" gives
  // the text {x} and no LBRACE, so it opens no expression. In "<a> {1}" the space stands alone
  // before the brace and gets the whitespace token, which lets a parser tell boundary whitespace
  // from text; in "<a> a" the same space belongs to the text token.
  expectDumps({
      // Element content keeps line feeds and tabs, from references or not.
      {u"<a>x&#10;y\nz\t</a>", XQUERY,
       "LESS_THAN_OP_OR_TAG[<] QNAME[a] START_TAG_CLOSE[>] ELEMENT_CONTENT_TEXT[x\ny\nz\t] END_TAG_OPEN[</] "
       "QNAME[a] END_TAG_CLOSE[>]"},
      {u"<a>{{x}}</a>", XQUERY,
       "LESS_THAN_OP_OR_TAG[<] QNAME[a] START_TAG_CLOSE[>] ELEMENT_CONTENT_TEXT[{x}] END_TAG_OPEN[</] QNAME[a] "
       "END_TAG_CLOSE[>]"},
      // Whitespace alone is its own token; whitespace before text is text.
      {u"<a> {1}\n\t</a>", XQUERY,
       "LESS_THAN_OP_OR_TAG[<] QNAME[a] START_TAG_CLOSE[>] WHITESPACE_ELEMENT_CONTENT[ ] LBRACE[{] "
       "INTEGER_NUMBER[1] RBRACE[}] WHITESPACE_ELEMENT_CONTENT[\n\t] END_TAG_OPEN[</] QNAME[a] END_TAG_CLOSE[>]"},
      {u"<a> a</a>", XQUERY,
       "LESS_THAN_OP_OR_TAG[<] QNAME[a] START_TAG_CLOSE[>] ELEMENT_CONTENT_TEXT[ a] END_TAG_OPEN[</] QNAME[a] "
       "END_TAG_CLOSE[>]"},
  });
}

TEST(XQLexerConstructors, CDataSectionsAreVerbatim) {
  // A section has no tokens of its own: its text joins the text around it. In the second case x,
  // the section's <b>&lt;]] and the resolved y& make one token, and the empty section at the end
  // adds nothing. "&lt;" stays as written inside the section while "&amp;" outside it is resolved.
  // With "]]]>" the last two brackets close the section and the first one is text.
  expectDumps({
      {u"<a><![CDATA[a{&]]></a>", XQUERY,
       "LESS_THAN_OP_OR_TAG[<] QNAME[a] START_TAG_CLOSE[>] ELEMENT_CONTENT_TEXT[a{&] END_TAG_OPEN[</] QNAME[a] "
       "END_TAG_CLOSE[>]"},
      {u"<a>x<![CDATA[<b>&lt;]]]]>y&amp;<![CDATA[]]></a>", XQUERY,
       "LESS_THAN_OP_OR_TAG[<] QNAME[a] START_TAG_CLOSE[>] ELEMENT_CONTENT_TEXT[x<b>&lt;]]y&] END_TAG_OPEN[</] "
       "QNAME[a] END_TAG_CLOSE[>]"},
      // A "]" run before the end stays in the section.
      {u"<a><![CDATA[]]]>x</a>", XQUERY,
       "LESS_THAN_OP_OR_TAG[<] QNAME[a] START_TAG_CLOSE[>] ELEMENT_CONTENT_TEXT[]x] END_TAG_OPEN[</] QNAME[a] "
       "END_TAG_CLOSE[>]"},
  });
}

TEST(XQLexerConstructors, ProcessingInstructionsAndComments) {
  expectDumps({
      {u"<?target  some ? content?>", XQUERY,
       "PI_START[<?] PI_TARGET[target] WHITESPACE[  ] PI_CONTENT[some ? content]"},
      {u"<?xml-stylesheet?> <?xmlx?>", XQUERY,
       "PI_START[<?] PI_TARGET[xml-stylesheet] PI_CONTENT[] PI_START[<?] PI_TARGET[xmlx] PI_CONTENT[]"},
      {u"<?p a?"
       u"?>1",
       XQUERY, "PI_START[<?] PI_TARGET[p] WHITESPACE[ ] PI_CONTENT[a?] INTEGER_NUMBER[1]"},
      {u"<!-- a - b --> <!---->", XQUERY,
       "XML_COMMENT_START[<!--] XML_COMMENT_CONTENT[ a - b ] XML_COMMENT_END[-->] XML_COMMENT_START[<!--] "
       "XML_COMMENT_END[-->]"},
      {u"<a><?p x?><!--c--></a>", XQUERY,
       "LESS_THAN_OP_OR_TAG[<] QNAME[a] START_TAG_CLOSE[>] PI_START[<?] PI_TARGET[p] WHITESPACE[ ] PI_CONTENT[x] "
       "XML_COMMENT_START[<!--] XML_COMMENT_CONTENT[c] XML_COMMENT_END[-->] END_TAG_OPEN[</] QNAME[a] "
       "END_TAG_CLOSE[>]"},
  });
}

TEST(XQLexerConstructors, ComputedConstructorNames) {
  // A name after "element" or "attribute" is CONSTR_QNAME only when "{" comes next, with
  // whitespace and comments skipped on the way; "element foo bar" therefore gives plain names. The
  // rule also turns a keyword such as "div" into a name. The constructor words keep their keyword
  // tokens in a path like "child::element/attribute::x", so the grammar has to accept them as
  // names and axes there.
  expectDumps({
      {u"element foo {", XQUERY, "ELEMENT[element] CONSTR_QNAME[foo] LBRACE[{]"},
      {u"element(", XQUERY, "ELEMENT[element] LPAR[(]"},
      {u"element (: c :) foo {", XQUERY, "ELEMENT[element] CONSTR_QNAME[foo] LBRACE[{]"},
      {u"element foo bar", XQUERY, "ELEMENT[element] QNAME[foo] QNAME[bar]"},
      {u"element {'n'}", XQUERY, "ELEMENT[element] LBRACE[{] STRING_LITERAL[n] RBRACE[}]"},
      {u"element div {", XQUERY, "ELEMENT[element] CONSTR_QNAME[div] LBRACE[{]"},
      {u"attribute p:a {} processing-instruction pi {}", XQUERY,
       "ATTRIBUTE[attribute] CONSTR_QNAME[p:a] LBRACE[{] RBRACE[}] "
       "PROCESSING_INSTRUCTION_KEYWORD[processing-instruction] "
       "CONSTR_QNAME[pi] LBRACE[{] RBRACE[}]"},
      {u"child::element/attribute::x", XQUERY,
       "CHILD[child] COLON_COLON[::] ELEMENT[element] SLASH[/] ATTRIBUTE[attribute] "
       "COLON_COLON[::] QNAME[x]"},
  });
}

// A "<" makes the lexer read what follows as a start tag, where whitespace is a token.
// undoLessThan takes that back when the "<" turns out to be a comparison. The last dump shows the
// difference on the same text: without the undo a WHITESPACE token precedes b.
TEST(XQLexerConstructors, LessThanIsUndoneAsAComparison) {
  vt::LexerFixture f;
  XQLexer& lexer = f.query(u"a < b");
  yystype value{};
  yyltype location{};
  // ASSERT rather than EXPECT: the undo below makes sense only if these two reads really stopped
  // just after "<".
  ASSERT_EQ(lexer.yylex(&value, &location), XQToken::QNAME);
  ASSERT_EQ(lexer.yylex(&value, &location), XQToken::LESS_THAN_OP_OR_TAG);
  // Called before the next yylex, while nothing after "<" has been read by the tag rules yet.
  lexer.undoLessThan();
  // Read in the condition before "<": whitespace is skipped again.
  EXPECT_EQ(f.dump(lexer), "QNAME[b]");
  // Without the undo the text after "<" is a start tag.
  EXPECT_EQ(f.dump(u"a < b"), "QNAME[a] LESS_THAN_OP_OR_TAG[<] WHITESPACE[ ] QNAME[b]");
}

// Text read before the end is still handed out, only the closing token is absent: "<a b=\"x"
// yields x without CLOSE_QUOT, and "<!-- x" yields its content without XML_COMMENT_END. An open
// "(:" comment is different, since the lexer itself raises an error for it.
TEST(XQLexerConstructors, UnterminatedConstructorsEndTheTokens) {
  // The grammar reports these; the lexer just reaches the end of the text.
  expectDumps({
      {u"<a>text", XQUERY, "LESS_THAN_OP_OR_TAG[<] QNAME[a] START_TAG_CLOSE[>] ELEMENT_CONTENT_TEXT[text]"},
      {u"<a b=\"x", XQUERY,
       "LESS_THAN_OP_OR_TAG[<] QNAME[a] WHITESPACE[ ] QNAME[b] VALUE_INDICATOR[=] OPEN_QUOT[\"] "
       "QUOT_ATTR_CONTENT[x]"},
      {u"<!-- x", XQUERY, "XML_COMMENT_START[<!--] XML_COMMENT_CONTENT[ x]"},
      {u"<?p", XQUERY, "PI_START[<?] PI_TARGET[p]"},
      {u"(# p", XQUERY, "PRAGMA_OPEN[(#] WHITESPACE[ ] QNAME[p]"},
  });
}

}  // namespace
