// The XSLT token producer over small stylesheets: instruction, attribute and value
// tokens, whitespace and text rules, namespace scopes, literal result elements,
// errors and stopping part-way.
#include "parser/StylesheetTestSupport.hpp"

#include "parser/XQTokens.hpp"

#include <vantor/context/impl/XQContextImpl.hpp>
#include <vantor/exceptions/VantorException.hpp>
#include <vantor/exceptions/XQException.hpp>

#include <xercesc/dom/DOMXPathNSResolver.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>

#include "support/TestConfiguration.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Runs small stylesheets through XercesXSLT2Lexer and compares the flat token stream it makes from
// XML events. An element becomes a token followed by its attributes, the content of expression and
// pattern attributes is split up by a child lexer, and an end token closes the element. Most tests
// compare whole dumps from StylesheetFixture; those that look at namespace scopes call yylex
// themselves, because the resolver has to be asked while a given token is current. The last ones
// stop early, make allocations fail or read on past the end, to check the cleanup and the final
// state.
XERCES_CPP_NAMESPACE_USE

namespace vt {
namespace {

// A std::string rather than a pointer, so that string literals can be joined to it with +.
const std::string XSL = XSL_NS;

TEST(XSLT2Lexer, SmallStylesheetWithTheChildLexersTokens) {
  StylesheetFixture f;
  // An element's token stands just behind its start tag, and its attributes share that place.
  // Tokens inside a value add their offset in the value: the template's tag ends at 3:61, so in
  // match='a/b' the "/" is at 62 and the "b" at 63. These columns therefore do not point at the
  // value in the source. The parts of class='x{@y}' come as quot content although the source uses
  // apostrophes.
  EXPECT_EQ(f.tokens("<xsl:stylesheet version='2.0' xmlns:xsl='" + XSL +
                     "'>\n"
                     "<xsl:output method='xhtml' indent=' yes '/>\n"
                     "<xsl:template match='a/b' mode='m #default' as='xs:string*'>\n"
                     "<p class='x{@y}'>Hi <xsl:value-of select='$v + 1'/></p>\n"
                     "<xsl:apply-templates mode='#current' select='*'/>\n"
                     "</xsl:template>\n"
                     "</xsl:stylesheet>"),
            "260 <Language: XSLT 2.0> @0:0\n"
            "504 <xsl:stylesheet... @1:80\n"
            "533 \"version='...'\" \"2.0\" @1:80\n"
            "531 <xsl:output... @2:44\n"
            "565 \"method='...'\" @2:44\n"
            "578 xhtml \"xhtml\" @2:44\n"
            "553 \"indent='...'\" true @2:44\n"
            "503 <XSLT end element> @2:44\n"
            "505 <xsl:template... @3:61\n"
            "556 \"match='...'\" @3:61\n"
            "377 <qualified name> \"a\" @3:61\n"
            "291 / \"/\" @3:62\n"
            "377 <qualified name> \"b\" @3:63\n"
            "534 \"mode='...'\" @3:61\n"
            "377 <qualified name> \"m\" @3:61\n"
            "573 #default \"#default\" @3:63\n"
            "557 \"as='...'\" @3:61\n"
            "377 <qualified name> \"xs:string\" @3:61\n"
            "266 * \"*\" @3:70\n"
            "568 <XSLT element name> Q{}p @4:18\n"
            "570 <XSLT attr name> Q{}class @4:18\n"
            "370 <quot attribute content> \"x\" @4:18\n"
            "303 { \"{\" @4:19\n"
            "275 @ \"@\" @4:20\n"
            "377 <qualified name> \"y\" @4:21\n"
            "304 } \"}\" @4:22\n"
            // A text token stands where its first chunk ended.
            "571 <XSLT text node> \"Hi \" @4:21\n"
            "506 <xsl:value-of... @4:52\n"
            "558 \"select='...'\" @4:52\n"
            "264 $ \"$\" @4:52\n"
            "377 <qualified name> \"v\" @4:53\n"
            "289 + \"+\" @4:55\n"
            "307 <integer literal> \"1\" @4:57\n"
            "503 <XSLT end element> @4:52\n"
            "503 <XSLT end element> @4:56\n"
            "508 <xsl:apply-templates... @5:50\n"
            "534 \"mode='...'\" @5:50\n"
            "575 #current \"#current\" @5:50\n"
            "558 \"select='...'\" @5:50\n"
            "266 * \"*\" @5:50\n"
            "503 <XSLT end element> @5:50\n"
            "503 <XSLT end element> @6:16\n"
            "503 <XSLT end element> @7:18\n");
}

/// The lines of a token dump that are text tokens, without their places.
std::string textTokens(const std::string& dump) {
  std::string out;
  std::size_t start = 0;
  // Relies on each line of the dump ending in a newline, the last one too, since the next start is
  // computed from the newline found.
  while (start < dump.size()) {
    // A newline inside a text is shown as \n in the dump, so it cannot split a token's line in
    // two.
    const std::size_t end = dump.find('\n', start);
    const std::string line = dump.substr(start, end - start);
    // The place is cut off at the last " @", because the text itself may contain the same
    // characters.
    if (line.compare(0, 4, "571 ") == 0 || line.compare(0, 4, "572 ") == 0)
      out += line.substr(0, line.rfind(" @")) + "\n";
    start = end + 1;
  }
  return out;
}

TEST(XSLT2Lexer, WhitespaceIsReportedWhereTheElementAndXmlSpaceSayAndTextBeforeAParamAlways) {
  struct Case {
    // The value of xml:space on the stylesheet element; elements below inherit it unless they set
    // their own.
    const char* stylesheetSpace;
    const char* body;
    const char* texts;
  };
  // The nearest xml:space counts: with <r> set to "preserve" and <s> inside it to "default", the
  // space within <s> goes and those before and after <s> stay. The rules concern only texts made
  // of nothing but whitespace; " a " keeps its blanks even under "default".
  const Case cases[] = {
      // Between the children of these, never, even where xml:space is "preserve".
      {"preserve",
       "<xsl:template name='t'/> <xsl:template name='u'><xsl:apply-templates> <xsl:with-param name='p'/> "
       "</xsl:apply-templates><xsl:call-template name='u'> </xsl:call-template><xsl:choose> <xsl:when test='1'/> "
       "</xsl:choose><xsl:analyze-string select='.' regex='a'> <xsl:matching-substring/> </xsl:analyze-string>"
       "</xsl:template> ",
       ""},
      // Inside xsl:text, always; an empty CDATA section is an empty text.
      {"default", "<xsl:template name='t'> <xsl:text> </xsl:text> <xsl:text><![CDATA[]]></xsl:text> </xsl:template>",
       "572 <XSLT whitespace text node> \" \"\n572 <XSLT whitespace text node> \"\"\n"},
      // Inside a template or a literal result element, where xml:space is "preserve".
      {"default", "<xsl:template name='t'> <r> <s/> </r> </xsl:template>", ""},
      {"preserve", "<xsl:template name='t'> <r> </r></xsl:template>",
       "572 <XSLT whitespace text node> \" \"\n572 <XSLT whitespace text node> \" \"\n"},
      {"default", "<xsl:template name='t'><r xml:space='preserve'> <s xml:space='default'> </s> </r></xsl:template>",
       "572 <XSLT whitespace text node> \" \"\n572 <XSLT whitespace text node> \" \"\n"},
      // Before a parameter whitespace goes whatever xml:space says; other text stays for the grammar to refuse.
      {"preserve", "<xsl:function name='f:f' xmlns:f='urn:f'>\n  <xsl:param name='p'/>\n</xsl:function>",
       "572 <XSLT whitespace text node> \"\\n\"\n"},
      {"default", "<xsl:template name='t'>x<xsl:param name='p'/></xsl:template>", "571 <XSLT text node> \"x\"\n"},
      {"default", "<xsl:template name='t'> a <r>\tb</r></xsl:template>",
       "571 <XSLT text node> \" a \"\n571 <XSLT text node> \"\\tb\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // A new fixture for each case, so that bindings a stylesheet puts into the context do not
    // reach the next one.
    StylesheetFixture f;
    const std::string space = std::string(" xml:space='") + c.stylesheetSpace + "'";
    EXPECT_EQ(textTokens(f.tokens(stylesheet(c.body, space))), c.texts);
  }
}

TEST(XSLT2Lexer, TextChunksJoinIntoOneTokenAtTheFirstChunk) {
  StylesheetFixture f;
  EXPECT_EQ(f.tokens("<r xmlns:xsl='" + XSL + "'>x<!-- c -->y<?p?><![CDATA[<z>]]>\n&amp;<xsl:if test='1'/></r>"),
            "260 <Language: XSLT 2.0> @0:0\n"
            "568 <XSLT element name> Q{}r @1:53\n"
            "571 <XSLT text node> \"xy<z>\\n&\" @1:54\n"
            "517 <xsl:if... @2:24\n"
            "560 \"test='...'\" @2:24\n"
            "307 <integer literal> \"1\" @2:24\n"
            "503 <XSLT end element> @2:24\n"
            "503 <XSLT end element> @2:28\n");
}

TEST(XSLT2Lexer, AttributesOfInstructionsAndLiteralResultElements) {
  // Doubled braces stand for single ones, so the content token reads {x}, but places count the
  // characters as written: the five of {{x}} put the opening brace of {1} at 197 + 5 = 202. In the
  // yes-or-no value the blank and the line break around "no" are ignored.
  StylesheetFixture f;
  // Namespaced attributes mean nothing to an instruction and become the
  // result's attributes on a literal result element; every value of one is
  // an attribute value template.
  EXPECT_EQ(f.tokens(stylesheet("<xsl:template name='t' xmlns:f='urn:f' f:ext='1' xml:space='default'>"
                                "<r f:ext='2' a='{{x}}{1}' xml:space='preserve'/>"
                                "<xsl:copy-of select='.' copy-namespaces=' no\n'/></xsl:template>")),
            "260 <Language: XSLT 2.0> @0:0\n"
            "504 <xsl:stylesheet... @1:80\n"
            "533 \"version='...'\" \"2.0\" @1:80\n"
            "505 <xsl:template... @1:149\n"
            "535 \"name='...'\" \"t\" @1:149\n"
            "568 <XSLT element name> Q{}r @1:197\n"
            "570 <XSLT attr name> Q{urn:f}f:ext @1:197\n"
            "370 <quot attribute content> \"2\" @1:197\n"
            "570 <XSLT attr name> Q{}a @1:197\n"
            "370 <quot attribute content> \"{x}\" @1:197\n"
            "303 { \"{\" @1:202\n"
            "307 <integer literal> \"1\" @1:203\n"
            "304 } \"}\" @1:204\n"
            "570 <XSLT attr name> Q{http://www.w3.org/XML/1998/namespace}xml:space @1:197\n"
            "370 <quot attribute content> \"preserve\" @1:197\n"
            "503 <XSLT end element> @1:197\n"
            "528 <xsl:copy-of... @2:4\n"
            "558 \"select='...'\" @2:4\n"
            "293 . \".\" @2:4\n"
            "548 \"copy-namespaces='...'\" false @2:4\n"
            "503 <XSLT end element> @2:4\n"
            "503 <XSLT end element> @2:19\n"
            "503 <XSLT end element> @2:36\n");
}

TEST(XSLT2Lexer, TheXsltNamespaceStaysOutOfTheResult) {
  StylesheetFixture f;
  // A simplified stylesheet: its xsl: attributes and the declaration of the
  // XSLT namespace are the stylesheet's own. Only an element's own other
  // declarations become namespace attributes of the result.
  XercesXSLT2Lexer& lexer = f.open("<html xmlns:xsl='" + XSL + "' xsl:version='2.0' xsl:exclude-result-prefixes='h' " +
                                   "xmlns:h='urn:h' xmlns='urn:d' lang='en'><h:b xmlns:xsl='" + XSL +
                                   "'><xsl:value-of select='1'/></h:b></html>");
  std::string dump;
  std::string xslAtValueOf;
  for (;;) {
    // Zeroed in each round, so that a token without a value cannot be described with the one left
    // by its predecessor.
    yystype value{};
    yyltype location{};
    const int token = lexer.yylex(&value, &location);
    if (token == 0) break;
    // Copied into a string at once, while the scopes of html and h:b are still open.
    if (token == XQToken::XSLT_VALUE_OF) xslAtValueOf = utf8(lexer.getNSResolver()->lookupNamespaceURI(u"xsl"));
    dump += describeToken(token, value, location) + "\n";
  }
  EXPECT_EQ(dump,
            "260 <Language: XSLT 2.0> @0:0\n"
            "568 <XSLT element name> Q{urn:d}html @1:146\n"
            "569 <XSLT XMLNS attr> xmlns:h=\"urn:h\" @1:146\n"
            "569 <XSLT XMLNS attr> xmlns=\"urn:d\" @1:146\n"
            "570 <XSLT attr name> Q{}lang @1:146\n"
            "370 <quot attribute content> \"en\" @1:146\n"
            "568 <XSLT element name> Q{urn:h}h:b @1:200\n"
            "506 <xsl:value-of... @1:226\n"
            "558 \"select='...'\" @1:226\n"
            "307 <integer literal> \"1\" @1:226\n"
            "503 <XSLT end element> @1:226\n"
            "503 <XSLT end element> @1:232\n"
            "503 <XSLT end element> @1:239\n");
  // The prefix stays bound for the instructions inside.
  EXPECT_EQ(xslAtValueOf, XSL);
}

TEST(XSLT2Lexer, NamespacesOfTheStylesheetAreGlobalAndThoseBelowItLocal) {
  StylesheetFixture f;
  // The same prefix and default are looked up at several tokens, to see when the scope of the
  // first template opens and closes. The second template declares nothing and shows that nothing
  // is left over from the first.
  XercesXSLT2Lexer& lexer =
      f.open(stylesheet("<xsl:template match='a' xmlns:p='urn:p' xpath-default-namespace='urn:t'>"
                        "<xsl:sequence select='1'/></xsl:template>"
                        "<xsl:template match='b'/>",
                        // Declaring xml to its own namespace is well-formed and binds nothing new.
                        " xmlns:s='urn:s' xmlns:xml='http://www.w3.org/XML/1998/namespace' "
                        "xpath-default-namespace='urn:x'"));
  std::vector<std::string> seen;
  const auto lookup = [&](const XMLCh* prefix) {
    // A null resolver means that no element below the stylesheet has declarations in force, and
    // names are then looked up in the context alone.
    const DOMXPathNSResolver* resolver = lexer.getNSResolver();
    return resolver != nullptr ? utf8(resolver->lookupNamespaceURI(prefix)) : "(context)";
  };
  for (;;) {
    yystype value{};
    yyltype location{};
    const int token = lexer.yylex(&value, &location);
    if (token == 0) break;
    // Sampled at a template's own token, at its match attribute and at each end token, which are
    // the points where a scope could change.
    if (token == XQToken::ATTR_MATCH || token == XQToken::XSLT_END_ELEMENT || token == XQToken::XSLT_TEMPLATE)
      seen.push_back(std::to_string(token) + " p=" + lookup(u"p") + " default=" + lookup(nullptr));
  }
  // The element token comes before its scope is opened, so 505 still sees the context. The end of
  // xsl:sequence and that of the template both see urn:p; the scope is gone by the second 505.
  const std::vector<std::string> expected = {
      // The template's own declarations hold from its first attribute on
      // and until the token after its end.
      "505 p=(context) default=(context)", "556 p=urn:p default=urn:t",         "503 p=urn:p default=urn:t",
      "503 p=urn:p default=urn:t",         "505 p=(context) default=(context)", "556 p=(context) default=(context)",
      "503 p=(context) default=(context)", "503 p=(context) default=(context)",
  };
  EXPECT_EQ(seen, expected);
  // What the stylesheet element declares goes into the static context itself, so it can still be
  // found there after the last token has been read.
  EXPECT_EQ(utf8(f.context.getNSResolver()->lookupNamespaceURI(u"s")), "urn:s");
  EXPECT_EQ(utf8(f.context.getDefaultElementAndTypeNS()), "urn:x");
}

TEST(XSLT2Lexer, BadInstructionsAndAttributesRaiseAtTheirElement) {
  struct Case {
    const char* body;
    const char* error;
  };
  // Whether an attribute is allowed depends on the element: copy-namespaces is fine on xsl:copy-of
  // and refused on xsl:for-each. Values are compared by case, so "Yes" is no yes-or-no value.
  // Errors of the child lexer add the end of the bad character to the element's place: the
  // xsl:value-of tag ends at 133 and the "~" is the third character of its value, which gives 136.
  const Case cases[] = {
      {"<xsl:template name='t'>\n<xsl:for-each select='.' copy-namespaces='no'/></xsl:template>",
       "Unexpected attribute {}copy-namespaces [err:XTSE0090] @2:48"},
      {"<xsl:output select='1'/>", "Unexpected attribute {}select [err:XTSE0090] @1:104"},
      {"<xsl:template name='t'><xsl:text disable-output-escaping='yes'/></xsl:template>",
       "Unexpected attribute {}disable-output-escaping [err:XTSE0090] @1:144"},
      {"<xsl:template name='t'><xsl:copy-of select='.' copy-namespaces='Yes'/></xsl:template>",
       "The attribute does not have a value of \"yes\" or \"no\" [err:XTSE0020] @1:150"},
      {"<xsl:template name='1t'/>", "The attribute value \"1t\" is not a valid xs:QName [err:XTSE0020] @1:105"},
      {"<xsl:sort select='.'/>",
       "Unrecognized XSLT element {http://www.w3.org/1999/XSL/Transform}sort [err:XPST0003] @1:102"},
      // Errors inside a value are the child lexer's, placed from its element.
      {"<xsl:template name='t'><xsl:value-of select='1 ~ 2'/></xsl:template>",
       "Unrecognized character '~' (126) [err:XPST0003] @1:136"},
      {"<xsl:template name='t'><r a='}'/></xsl:template>",
       "It is an error for a right brace to appear in element or attribute content [err:XPST0003] @1:114"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    StylesheetFixture f;
    EXPECT_EQ(f.tokenError(stylesheet(c.body)), c.error);
  }
}

TEST(XSLT2Lexer, ReadingCanStopAfterAnyToken) {
  // Every place leaves something to free: queued events, the current one,
  // a child lexer part-way through a value, open elements.
  const std::string text = stylesheet(
      "<xsl:template match='a' xmlns:p='urn:p'><r a='{1}' xmlns:q='urn:q'>t"
      "<xsl:value-of select='p:x, 2' separator='-'/></r></xsl:template>");
  StylesheetFixture all;
  // A full run first, because its number of lines is the number of tokens before the final 0 and
  // so the number of places to stop at.
  const std::string dump = all.tokens(text);
  const std::size_t total = static_cast<std::size_t>(std::count(dump.begin(), dump.end(), '\n'));
  // The range takes in 0, where the lexer is destroyed without having been asked for a token, and
  // total, where only the closing 0 has not been read.
  for (std::size_t stop = 0; stop <= total; ++stop) {
    SCOPED_TRACE(stop);
    // Made inside the loop, so its destructor runs at the end of each round with the reader
    // wherever the last call left it.
    StylesheetFixture f;
    XercesXSLT2Lexer& lexer = f.open(text);
    yystype value{};
    yyltype location{};
    for (std::size_t i = 0; i < stop; ++i) EXPECT_NE(lexer.yylex(&value, &location), 0);
  }
}

TEST(XSLT2Lexer, EveryFailedAllocationRaisesOutOfMemoryAndLeaksNothing) {
  const std::string text = stylesheet(
      "<xsl:template match='a' xmlns:p='urn:p'><r xmlns:q='urn:q' a='{1}'>t"
      "<xsl:value-of select='p:x'/></r></xsl:template>");
  TestConfiguration configuration;
  // There is no upper bound to set by hand: n grows by one per round, and the first round that
  // reads the whole stylesheet shows that n has passed the last allocation made.
  for (std::size_t n = 1;; ++n) {
    SCOPED_TRACE(n);
    FailingMemoryManager memory;
    // Set before the context is built, so that the allocations of its constructor are among those
    // that fail.
    memory.failAt(n);
    bool completed = false;
    try {
      // Context, source and lexer live inside the try block. They are destroyed on each way out,
      // by exception or not, before the live blocks are counted below.
      XQContextImpl context(&configuration, VantorEnums::LANG_XSLT, &memory);
      // The source reads the bytes in place and does not own them; the text is declared outside
      // the loop and outlives each source.
      MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "test.xsl");
      XercesXSLT2Lexer lexer(&context, source, VantorEnums::LANG_XSLT);
      yystype value{};
      yyltype location{};
      while (lexer.yylex(&value, &location) != 0) {
      }
      completed = true;
    } catch (const VantorException& e) {
      // A failure can surface as this exception or as the one of Xerces-C, depending on where the
      // allocation was made, and both count as a proper report.
      EXPECT_EQ(e.getCode(), 54);
    } catch (const OutOfMemoryException&) {
    }
    // Checked in the completed round as well, so ordinary destruction is held to the same rule as
    // unwinding.
    EXPECT_EQ(memory.live(), 0u);
    if (completed) break;
  }
}

TEST(XSLT2Lexer, AfterTheEndEveryCallGivesZero) {
  StylesheetFixture f;
  XercesXSLT2Lexer& lexer = f.open(stylesheet(""));
  yystype value{};
  yyltype location{};
  int tokens = 0;
  while (lexer.yylex(&value, &location) != 0) ++tokens;
  EXPECT_EQ(tokens, 4);  // language, stylesheet, version, end
  // The end is a lasting state: further calls neither raise nor start the document again.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lexer.yylex(&value, &location), 0);
  // With all elements closed no local scope remains, so the resolver is null, as it is outside any
  // declaring element.
  EXPECT_EQ(lexer.getNSResolver(), nullptr);
}

}  // namespace
}  // namespace vt
