// The stylesheet rules of the grammar: every error the declarations and
// instructions raise, with its text and the place of the start tag, and the
// stylesheets they accept.
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/XStr.hpp>

#include "parser/StylesheetTestSupport.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

/// "reason @line:column" of compiling `text`, or "" when it compiles.
std::string compileError(const std::string& text) {
  // Only XQException is turned into text; an exception of another class leaves the function and
  // fails the test that called it.
  try {
    // The language is fixed when the context is created, and the parse then reads the text as a
    // stylesheet instead of a query.
    DynamicContext* context = Vantor::createContext(static_cast<Vantor::Language>(VantorEnums::LANG_XSLT));
    // The XStr temporary lives until the end of this full expression, so its characters stay valid
    // for the whole parse. The AutoDelete frees a query that did compile, as only the outcome
    // matters here.
    AutoDelete<XQQuery> query(Vantor::parse(XStr(text.c_str()).str(), context, u"test.xsl"));
    // An empty string stands for success, so a test can compare against "" and still see the full
    // error text when it fails.
    return "";
  } catch (const XQException& e) {
    // The reason already ends in its error code, so one string carries text, code and place, as in
    // "Schema not found [err:XQST0059] @2:68".
    return vt::utf8(e.getReason()) + " @" + std::to_string(e.getQueryLine()) + ":" +
           std::to_string(e.getQueryColumn());
  }
}

// One faulty stylesheet and the single error it must raise. A case should hold one fault only,
// because compiling stops at the first error thrown.
struct ErrorCase {
  // Goes between the start and end tags of xsl:stylesheet, so it is written as top-level
  // declarations; instructions need an xsl:template around them.
  const char* body;
  // Compared as a whole, so a change to the wording of a message, its code or its position needs a
  // change here too.
  const char* expected;
};

// The stylesheet element takes line 1; each body starts on line 2, column 1.
// The place is where the reader reports the start tag: just after its ">".
const ErrorCase errorCases[] = {
    {"<xsl:template/>",
     "The xsl:template declaration does not have either a {}name or {}match attribute, or both [err:XTSE0500] @2:16"},
    {"<xsl:function/>", "The xsl:function declaration does not have a {}name attribute [err:XPST0003] @2:16"},
    {"<xsl:template name='t'><xsl:param/></xsl:template>",
     "The xsl:param instruction does not have a {}name attribute [err:XPST0003] @2:36"},
    {"<xsl:param name='p' select='1'>2</xsl:param>",
     "The xsl:param declaration has both a select attribute and a sequence constructor [err:XTSE0620] @2:32"},
    {"<xsl:param name='p' required='yes' select='1'/>",
     "A required xsl:param declaration must be empty and must not specify a {}select attribute [err:XPST0003] @2:48"},
    {"<xsl:param select='1'/>", "The xsl:param declaration does not have a {}name attribute [err:XPST0003] @2:24"},
    {"<xsl:param name='p' tunnel='yes'/>",
     "An xsl:param declaration cannot have a {}tunnel attribute with a value of \"yes\" [err:XPST0003] @2:35"},
    {"<xsl:variable name='v' select='1'>2</xsl:variable>",
     "The xsl:variable declaration has both a select attribute and a sequence constructor [err:XTSE0620] @2:35"},
    {"<xsl:variable select='1'/>", "The xsl:variable declaration does not have a {}name attribute [err:XPST0003] @2:27"},
    {"<xsl:output method='own'/>", "The method for the xsl:output declaration does not have a prefix [err:XPST0003] @2:27"},
    {"<xsl:template name='t'><xsl:value-of select='1'>x</xsl:value-of></xsl:template>",
     "The xsl:value-of instruction has both a select attribute and a sequence constructor [err:XTSE0870] @2:49"},
    {"<xsl:template name='t'><xsl:value-of/></xsl:template>",
     "The xsl:value-of instruction has neither a select attribute nor a sequence constructor [err:XTSE0870] @2:39"},
    {"<xsl:template name='t'><xsl:call-template/></xsl:template>",
     "The xsl:call-template instruction does not have a {}name attribute [err:XPST0003] @2:44"},
    {"<xsl:template name='t'><xsl:call-template name='t'><xsl:with-param select='1'/></xsl:call-template>"
     "</xsl:template>",
     "The xsl:with-param instruction does not have a {}name attribute [err:XPST0003] @2:80"},
    {"<xsl:template name='t'><xsl:call-template name='t'><xsl:with-param name='p' select='1'>2</xsl:with-param>"
     "</xsl:call-template></xsl:template>",
     "The xsl:with-param instruction has both a select attribute and a sequence constructor [err:XTSE0620] @2:88"},
    {"<xsl:template name='t'><xsl:analyze-string regex='a'><xsl:matching-substring/></xsl:analyze-string>"
     "</xsl:template>",
     "The xsl:analyze-string instruction does not have a {}select attribute [err:XPST0003] @2:54"},
    {"<xsl:template name='t'><xsl:analyze-string select='.'><xsl:matching-substring/></xsl:analyze-string>"
     "</xsl:template>",
     "The xsl:analyze-string instruction does not have a {}regex attribute [err:XPST0003] @2:55"},
    {"<xsl:template name='t'><xsl:analyze-string select='.' regex='a'/></xsl:template>",
     "The xsl:analyze-string instruction doesn't contain an xsl:matching-substring or xsl:non-matching-substring "
     "child [err:XTSE1130] @2:66"},
    {"<xsl:template name='t'><xsl:variable name='v' select='1'>2</xsl:variable></xsl:template>",
     "The xsl:variable instruction has both a select attribute and a sequence constructor [err:XTSE0620] @2:58"},
    {"<xsl:template name='t'><xsl:variable select='1'/></xsl:template>",
     "The xsl:variable instruction does not have a {}name attribute [err:XPST0003] @2:50"},
    {"<xsl:template name='t'><xsl:comment select='1'>2</xsl:comment></xsl:template>",
     "The xsl:comment instruction has both a select attribute and a sequence constructor [err:XTSE0940] @2:48"},
    {"<xsl:template name='t'><xsl:processing-instruction/></xsl:template>",
     "The xsl:processing-instruction instruction does not have a {}name attribute [err:XPST0003] @2:53"},
    {"<xsl:template name='t'><xsl:processing-instruction name='p' select='1'>2</xsl:processing-instruction>"
     "</xsl:template>",
     "The xsl:processing-instruction instruction has both a select attribute and a sequence constructor "
     "[err:XTSE0880] @2:72"},
    {"<xsl:template name='t'><xsl:attribute/></xsl:template>",
     "The xsl:attribute instruction does not have a {}name attribute [err:XPST0003] @2:40"},
    {"<xsl:template name='t'><xsl:attribute name='a' select='1'>2</xsl:attribute></xsl:template>",
     "The xsl:attribute instruction has both a select attribute and a sequence constructor [err:XTSE0840] @2:59"},
    {"<xsl:template name='t'><xsl:namespace/></xsl:template>",
     "The xsl:namespace instruction does not have a {}name attribute [err:XPST0003] @2:40"},
    {"<xsl:template name='t'><xsl:namespace name='a' select='1'>2</xsl:namespace></xsl:template>",
     "The xsl:namespace instruction has both a select attribute and a sequence constructor [err:XTSE0840] @2:59"},
    {"<xsl:template name='t'><xsl:element/></xsl:template>",
     "The xsl:element instruction does not have a {}name attribute [err:XPST0003] @2:38"},
    {"<xsl:template name='t'><xsl:copy-of/></xsl:template>",
     "The xsl:copy-of instruction does not have a {}select attribute [err:XPST0003] @2:38"},
    {"<xsl:template name='t'><xsl:for-each/></xsl:template>",
     "The xsl:for-each instruction does not have a {}select attribute [err:XPST0003] @2:39"},
    {"<xsl:import-schema namespace='urn:x' schema-location='absent.xsd'/>", "Schema not found [err:XQST0059] @2:68"},
    {"<xsl:template name='p:t'/>", "No namespace binding for prefix 'p' [err:XTSE0280] @2:27"},
    {"<xsl:template match='a' mode='p:m'/>", "No namespace binding for prefix 'p' [err:XTSE0280] @2:37"},
};

// Covers the errors that have a message of their own. A fault inside an element is still placed at
// that element's start tag: for "<xsl:param name='p' select='1'>2</xsl:param>" the tag is 31
// characters long and the column is 32, although the fault lies in the content after it.
TEST(StylesheetGrammar, EveryErrorHasItsTextAtTheStartTag) {
  for (const ErrorCase& c : errorCases) {
    // Names the body in a failure message, as all the cases share one assertion.
    SCOPED_TRACE(c.body);
    // The newline put before the body ends the line of the xsl:stylesheet tag, so columns do not
    // depend on that tag's length. For a nested element the tags before it count: "<xsl:template
    // name='t'>" is 23 characters and "<xsl:param/>" 12, which gives 2:36.
    EXPECT_EQ(compileError(vt::stylesheet(std::string("\n") + c.body)), c.expected);
  }
}

// Elements out of their place, and what the grammar itself demands, are syntax errors.
TEST(StylesheetGrammar, MisplacedElementsAreSyntaxErrors) {
  // These faults are found by the shape of the grammar and not by a check with its own message.
  // The line between the two tests is not obvious: xsl:for-each without select has its own text in
  // the table above, while xsl:sequence without select belongs here, as does xsl:copy-of with
  // content beside its select. A fault that gains its own message should move to the table.
  for (const char* body : {
           "<xsl:value-of select='1'/>",                                              // an instruction at the top
           "<xsl:template name='t'><a/><xsl:param name='p'/></xsl:template>",         // a param after content
           "<xsl:template name='t'>text<xsl:param name='p'/></xsl:template>",         // text before a param
           "<xsl:template name='t'><xsl:when test='1'/></xsl:template>",               // a when outside choose
           "<xsl:template name='t'><xsl:choose/></xsl:template>",                      // a choose without when
           "<xsl:template name='t'><xsl:if>1</xsl:if></xsl:template>",                 // if without test
           "<xsl:template name='t'><xsl:sequence/></xsl:template>",                    // sequence without select
           "<xsl:template name='t'><xsl:copy-of select='1'>x</xsl:copy-of></xsl:template>",
           "<xsl:template match='a' priority='high'/>",                                // not a number
           "text at the top",
       }) {
    SCOPED_TRACE(body);
    // No newline goes before the body here, because the position is not compared.
    const std::string error = compileError(vt::stylesheet(body));
    // Only the code is looked for, so the wording of the syntax error may vary. A body that
    // compiles gives an empty string, which does not contain the code, and so fails as well.
    EXPECT_NE(error.find("[err:XPST0003]"), std::string::npos) << error;
  }
}

// The counterpart of priority='high' above: a sign, a fraction and an exponent are all taken as
// numbers. An xsl:text may be empty in both spellings, self-closed or as a pair of tags, though no
// text node comes between the tags.
TEST(StylesheetGrammar, SignedPrioritiesAndEmptyTextAreAccepted) {
  for (const char* body : {
           "<xsl:template match='a' priority='-1'/>",
           "<xsl:template match='a' priority='+0.5'/>",
           "<xsl:template match='a' priority='1e1'/>",
           "<xsl:template name='t'><xsl:text/><xsl:text></xsl:text></xsl:template>",
       }) {
    SCOPED_TRACE(body);
    // Comparing with "" instead of testing for emptiness prints the unexpected error, with its
    // place, when a body is refused.
    EXPECT_EQ(compileError(vt::stylesheet(body)), "");
  }
}

}  // namespace
