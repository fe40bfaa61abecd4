// The query lexer's expression tokens: literals, names, keywords and their gating by
// language, the look-ahead keywords, comments, pragmas, positions and entry modes.
#include "lexer/LexerTestSupport.hpp"

#include "parser/XQTokens.hpp"

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vt::expectDumps;
using vt::EXTENSIONS;
using vt::FULL_TEXT;
using vt::LEVEL_3;
using vt::UPDATE;
using vt::XPATH;
using vt::XQUERY;
using vt::XSLT;

TEST(XQLexerTokens, NumericLiterals) {
  // Digits may be absent on one side of the point, as in ".5", "1." and "1.e5". A second point
  // starts a new number, so "1.2.3" is 1.2 and .3. In "..5" the two points are taken together
  // first, which leaves the integer 5 and not the decimal .5.
  expectDumps({
      {u"42 .5 1. 1.e5 2E-3 0.25e+10", XQUERY,
       "INTEGER_NUMBER[42] DECIMAL_NUMBER[.5] DECIMAL_NUMBER[1.] DOUBLE_NUMBER[1.e5] DOUBLE_NUMBER[2E-3] "
       "DOUBLE_NUMBER[0.25e+10]"},
      // A literal ends at "_", "-" and letters beyond ASCII, which start the next token.
      {u"1_a 2-b 3\u00e9", XQUERY,
       "INTEGER_NUMBER[1] QNAME[_a] INTEGER_NUMBER[2] MINUS[-] QNAME[b] INTEGER_NUMBER[3] QNAME[\u00e9]"},
      {u"1.2.3 ..5", XQUERY, "DECIMAL_NUMBER[1.2] DECIMAL_NUMBER[.3] DOT_DOT[..] INTEGER_NUMBER[5]"},
  });
}

TEST(XQLexerTokens, StringLiteralsAndReferences) {
  // A doubled delimiter gives one quote, and the other kind of quote stands as it is. References
  // are resolved by code point in decimal or hex: 65, x42 and x6a give ABj. XPath gets the same
  // kind of text back unresolved, even "&#X41;", which is an error in XQuery.
  expectDumps({
      {u"'it''s' \"say \"\"hi\"\"\" 'a\"b' \"a'b\"", XQUERY,
       "STRING_LITERAL[it's] STRING_LITERAL[say \"hi\"] STRING_LITERAL[a\"b] STRING_LITERAL[a'b]"},
      {u"'&lt;&gt;&amp;&quot;&apos;' '&#65;&#x42;&#x6a;' '&#x1F600;'", XQUERY,
       "STRING_LITERAL[<>&\"'] STRING_LITERAL[ABj] STRING_LITERAL[\xF0\x9F\x98\x80]"},
      // XPath has no references in literals, so an ampersand is plain text.
      {u"'a&b' '&lt;' '&#X41;'", XPATH, "STRING_LITERAL[a&b] STRING_LITERAL[&lt;] STRING_LITERAL[&#X41;]"},
      // Braces, tabs and line feeds are plain text in a literal.
      {u"'{{a}}\tb\nc'", XQUERY, "STRING_LITERAL[{{a}}\tb\nc]"},
      {u"''", XQUERY, "STRING_LITERAL[]"},
  });
}

TEST(XQLexerTokens, StringLiteralReferenceYieldsSurrogatePair) {
  vt::LexerFixture f;
  XQLexer& lexer = f.query(u"'&#x1F600;&#xFFFD;'");
  yystype value{};
  yyltype location{};
  ASSERT_EQ(lexer.yylex(&value, &location), XQToken::STRING_LITERAL);
  // The value is UTF-16, so a code point above 0xFFFF needs two units. 0x1F600 less 0x10000 is
  // 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00. U+FFFD
  // fits in one unit.
  EXPECT_EQ(vt::u16(value.str), std::u16string(u"\xD83D\xDE00\xFFFD"));
}

TEST(XQLexerTokens, PunctuationTakesTheLongestMatch) {
  // The name in "$a:=" stops before the colon because no name follows it, which leaves ":=" whole.
  // For "ns:*" and "*:local" the value holds only the name part, since the token itself says where
  // the star was, while "ns:local" is a single QNAME. A bare "#" is a token with LEVEL_3; plain
  // XQuery refuses it.
  expectDumps({
      {u"$a:=(1,2)*3|4;", XQUERY,
       "DOLLAR[$] QNAME[a] COLON_EQUALS[:=] LPAR[(] INTEGER_NUMBER[1] COMMA[,] INTEGER_NUMBER[2] RPAR[)] "
       "ASTERISK[*] INTEGER_NUMBER[3] BAR[|] INTEGER_NUMBER[4] SEMICOLON[;]"},
      {u"a!=b<=c>d>=e<<f>>g=h", XQUERY,
       "QNAME[a] BANG_EQUALS[!=] QNAME[b] LESS_THAN_EQUALS[<=] QNAME[c] GREATER_THAN[>] QNAME[d] "
       "GREATER_THAN_EQUALS[>=] QNAME[e] LESS_LESS[<<] QNAME[f] GREATER_GREATER[>>] QNAME[g] EQUALS[=] QNAME[h]"},
      {u"//a/@b[.]/..?+-", XQUERY,
       "SLASH_SLASH[//] QNAME[a] SLASH[/] AT_SIGN[@] QNAME[b] LSQUARE[[] DOT[.] RSQUARE[]] SLASH[/] DOT_DOT[..] "
       "QUESTION_MARK[?] PLUS[+] MINUS[-]"},
      {u"child::x ns:* *:local ns:local", XQUERY,
       "CHILD[child] COLON_COLON[::] QNAME[x] NCNAME_COLON_STAR[ns] STAR_COLON_NCNAME[local] QNAME[ns:local]"},
      {u"#default #all #current", XQUERY, "HASH_DEFAULT[#default] HASH_ALL[#all] HASH_CURRENT[#current]"},
      {u"a # b", XQUERY | LEVEL_3, "QNAME[a] HASH[#] QNAME[b]"},
  });
}

TEST(XQLexerTokens, NamesFollowXml10AppendixB) {
  expectDumps({
      // A name with a hyphen, digits and a combining mark (U+0301) is one token.
      {u"a-b.c_d1 e\u0301 \u4e00\u4e8c", XQUERY, "QNAME[a-b.c_d1] QNAME[e\u0301] QNAME[\u4e00\u4e8c]"},
      // U+02C6 and U+0660 start names only since XML 1.0 fifth edition; here U+0660 may only follow.
      {u"x\u0660", XQUERY, "QNAME[x\u0660]"},
  });
  // These two raise errors, so they cannot go in the dump table. The numbers in the messages are
  // the code points in decimal: 0x02C6 is 710 and 0x0660 is 1632.
  vt::LexerFixture f;
  EXPECT_EQ(f.error(u"\u02C6"), "Unrecognized character '\u02C6' (710) [err:XPST0003] @1:2");
  EXPECT_EQ(f.error(u"\u0660"), "Unrecognized character '\u0660' (1632) [err:XPST0003] @1:2");
}

TEST(XQLexerTokens, KeywordsAreExactWords) {
  // The whole name is read first and compared afterwards, with case counting. Hyphens and a prefix
  // belong to the name, so "else-x" and "xs:if" are plain names although they contain a keyword.
  expectDumps({
      {u"child children Child", XQUERY, "CHILD[child] QNAME[children] QNAME[Child]"},
      {u"ancestor-or-self ancestor-of-self", XQUERY, "ANCESTOR_OR_SELF[ancestor-or-self] QNAME[ancestor-of-self]"},
      {u"for $x in y return z", XQUERY, "FOR[for] DOLLAR[$] QNAME[x] IN[in] QNAME[y] RETURN[return] QNAME[z]"},
      {u"if then else-x xs:if", XQUERY, "IF[if] THEN[then] QNAME[else-x] QNAME[xs:if]"},
  });
}

TEST(XQLexerTokens, KeywordsGatedByLanguageBits) {
  // One word, the dump it gives as a keyword, a set of language bits that makes it one and a set
  // that does not.
  struct Gate {
    const char16_t* word;
    const char* keyword;
    unsigned int on;
    unsigned int off;
  };
  // Many "off" sets hold another feature's bit, so a keyword tied to the wrong bit fails here:
  // "name" needs EXTENSIONS and not LEVEL_3, and "private" the reverse. "stable" shows that XPATH
  // can take a keyword away, since LEVEL_3 alone has it and XPATH with LEVEL_3 does not.
  const Gate gates[] = {
      {u"ftor", "FTOR[ftor]", FULL_TEXT, XQUERY},
      {u"ft-option", "FT_OPTION[ft-option]", FULL_TEXT, XQUERY},
      {u"using", "USING[using]", FULL_TEXT, UPDATE | EXTENSIONS | LEVEL_3},
      {u"copy", "COPY[copy]", UPDATE, FULL_TEXT},
      {u"revalidation", "REVALIDATION[revalidation]", UPDATE, XQUERY},
      {u"template", "TEMPLATE[template]", EXTENSIONS, XQUERY},
      {u"name", "NAME[name]", EXTENSIONS, LEVEL_3},
      {u"private", "PRIVATE[private]", LEVEL_3, EXTENSIONS},
      {u"namespace-node", "NAMESPACE_NODE[namespace-node]", LEVEL_3, XQUERY},
      {u"let", "LET[let]", XQUERY, XPATH},
      {u"typeswitch", "TYPESWITCH[typeswitch]", UPDATE, XSLT},
      {u"stable", "STABLE[stable]", LEVEL_3, XPATH | LEVEL_3},
      {u"function", "FUNCTION_EXT[function]", LEVEL_3, XQUERY},
  };
  for (const Gate& g : gates) {
    SCOPED_TRACE(vt::utf8(g.word));
    vt::LexerFixture f;
    EXPECT_EQ(f.dump(g.word, g.on), g.keyword);
    // "function" is the exception: without LEVEL_3 it is still a keyword, only with another token,
    // so the plain name is not what to expect.
    const std::string off =
        g.word == std::u16string(u"function") ? "FUNCTION[function]" : "QNAME[" + vt::utf8(g.word) + "]";
    EXPECT_EQ(f.dump(g.word, g.off), off);
  }
}

TEST(XQLexerTokens, SevenKeywordsLookOneTokenAhead) {
  // Seven words change their token by what comes next: "count" is a keyword only before "$",
  // "case" becomes CASE_S before "sensitive" or "insensitive", and "at" becomes AT_LM before
  // "least" or "most". The language counts as well, as "xquery encoding" needs LEVEL_3. For
  // "module namespace::x" the look-ahead depends on a further one: "namespace" is judged by the
  // "::" after it, and that result then decides "module".
  expectDumps({
      {u"count $x", LEVEL_3, "COUNT[count] DOLLAR[$] QNAME[x]"},
      {u"count ($x)", LEVEL_3, "QNAME[count] LPAR[(] DOLLAR[$] QNAME[x] RPAR[)]"},
      {u"count $x", XQUERY, "QNAME[count] DOLLAR[$] QNAME[x]"},
      {u"xquery version", XQUERY, "XQUERY[xquery] VERSION[version]"},
      {u"xquery encoding", LEVEL_3, "XQUERY[xquery] ENCODING[encoding]"},
      {u"xquery encoding", XQUERY, "QNAME[xquery] ENCODING[encoding]"},
      {u"xquery", XQUERY, "QNAME[xquery]"},
      {u"module namespace m", XQUERY, "MODULE[module] NAMESPACE[namespace] QNAME[m]"},
      {u"module 'uri'", XQUERY, "MODULE[module] STRING_LITERAL[uri]"},
      {u"module + 1", XQUERY, "QNAME[module] PLUS[+] INTEGER_NUMBER[1]"},
      // "namespace" is a name before "::" in XQuery without extensions, so "module" is one too.
      {u"module namespace::x", XQUERY, "QNAME[module] QNAME[namespace] COLON_COLON[::] QNAME[x]"},
      {u"namespace::x", XPATH, "NAMESPACE[namespace] COLON_COLON[::] QNAME[x]"},
      {u"namespace::x", EXTENSIONS, "NAMESPACE[namespace] COLON_COLON[::] QNAME[x]"},
      {u"namespace p {'u'}", XQUERY, "NAMESPACE[namespace] CONSTR_QNAME[p] LBRACE[{] STRING_LITERAL[u] RBRACE[}]"},
      {u"without content", FULL_TEXT, "WITHOUT_C[without] CONTENT[content]"},
      {u"without stemming", FULL_TEXT, "WITHOUT[without] STEMMING[stemming]"},
      {u"case sensitive case insensitive case $x", XQUERY,
       "CASE_S[case] SENSITIVE[sensitive] CASE_S[case] INSENSITIVE[insensitive] CASE[case] DOLLAR[$] QNAME[x]"},
      {u"at least at most at 'u'", XQUERY, "AT_LM[at] LEAST[least] AT_LM[at] MOST[most] AT[at] STRING_LITERAL[u]"},
      // The look-ahead skips whitespace and comments; at the end of the text it sees nothing.
      {u"at (: c :) least at", XQUERY, "AT_LM[at] LEAST[least] AT[at]"},
  });
}

// A parser may ask for the next token as often as it likes: neither the token nor the position it
// reads afterwards may change.
TEST(XQLexerTokens, LookAheadLeavesTheLexerWhereItWas) {
  vt::LexerFixture f;
  XQLexer& lexer = f.query(u"a b");
  yystype value{};
  yyltype location{};
  ASSERT_EQ(lexer.yylex(&value, &location), XQToken::QNAME);
  EXPECT_EQ(lexer.lookAhead(), XQToken::QNAME);
  // The second call gives the same answer, which shows that the first consumed nothing.
  EXPECT_EQ(lexer.lookAhead(), XQToken::QNAME);
  ASSERT_EQ(lexer.yylex(&value, &location), XQToken::QNAME);
  EXPECT_EQ(vt::utf8(value.str), "b");
  // The column is still that of "b" itself, so the look-ahead did not move the position either.
  EXPECT_EQ(location.first_column, 3);
  // The end of the text is 0, the same value that yylex returns there.
  EXPECT_EQ(lexer.lookAhead(), 0);
  EXPECT_EQ(lexer.yylex(&value, &location), 0);
}

TEST(XQLexerTokens, LookAheadSeesTheEndAtAnError) {
  // The copy raises nothing: an error ahead ends its text, and the keyword is decided on that.
  expectDumps({{u"at", XQUERY, "AT[at]"}});
  // The error is only put off. When yylex itself reaches the bad text it raises it there, at the
  // usual position: the control character is the fourth unit of "at \x01", which gives column 5.
  vt::LexerFixture f;
  EXPECT_EQ(f.error(u"at \x01"), "Unrecognized character '\x01' (1) [err:XPST0003] @1:5");
  EXPECT_EQ(f.error(u"without }"), "Unbalanced '}' token [err:XPST0003] @1:10");
}

TEST(XQLexerTokens, CommentsNestAndAreSkipped) {
  // Comments are counted by depth, so the first ":)" need not end the outer one. In "(:(:):):)x"
  // the depth goes 1, 2, then the lone ")" is text, and two ":)" bring it back to 0 before x.
  // Quotes mean nothing inside a comment; otherwise the apostrophe in the last case would swallow
  // the end mark.
  expectDumps({
      {u"1 (: a (: b :) c :) 2", XQUERY, "INTEGER_NUMBER[1] INTEGER_NUMBER[2]"},
      {u"(::)(:(:):):)x", XQUERY, "QNAME[x]"},
      {u"(: 'unclosed string :) y", XQUERY, "QNAME[y]"},
  });
}

TEST(XQLexerTokens, Pragmas) {
  expectDumps({
      {u"(# ns:p  content #) {1}", XQUERY,
       "PRAGMA_OPEN[(#] WHITESPACE[ ] QNAME[ns:p] WHITESPACE[  ] PRAGMA_CONTENT[content ] LBRACE[{] "
       "INTEGER_NUMBER[1] RBRACE[}]"},
      {u"(#ns:p#)", XQUERY, "PRAGMA_OPEN[(#] QNAME[ns:p] PRAGMA_CONTENT[]"},
      {u"(#p a#b##) x", XQUERY, "PRAGMA_OPEN[(#] QNAME[p] WHITESPACE[ ] PRAGMA_CONTENT[a#b#] QNAME[x]"},
  });
}

TEST(XQLexerTokens, PositionsCountCodeUnitsAndLines) {
  vt::LexerFixture f;
  // CR LF and a lone CR are line ends; a surrogate pair is two columns; comments and
  // whitespace move the position like any text.
  EXPECT_EQ(f.dump(u"a\r\n  b\rc (: x\n :) '\xD83D\xDE00' d", XQUERY, true),
            "QNAME[a]@1:1 QNAME[b]@2:3 QNAME[c]@3:1 STRING_LITERAL[\xF0\x9F\x98\x80]@4:5 QNAME[d]@4:10");
  // A line feed inside a token moves the line; the token keeps its first position.
  EXPECT_EQ(f.dump(u"'a\nb' c", XQUERY, true), "STRING_LITERAL[a\nb]@1:1 QNAME[c]@2:4");
}

TEST(XQLexerTokens, LocationsCarryOffsetsAndLastPositions) {
  vt::LexerFixture f;
  XQLexer& lexer = f.query(u"ab\n cd");
  yystype value{};
  yyltype location{};
  ASSERT_EQ(lexer.yylex(&value, &location), XQToken::QNAME);
  // Offsets count from 0 and the last one is the token's own last unit, so "ab" spans 0 to 1.
  // Lines and columns count from 1, and last_column is one past the token, which gives 3 here.
  EXPECT_EQ(location.first_offset, 0);
  EXPECT_EQ(location.last_offset, 1);
  EXPECT_EQ(location.last_line, 1);
  EXPECT_EQ(location.last_column, 3);
  ASSERT_EQ(lexer.yylex(&value, &location), XQToken::QNAME);
  EXPECT_EQ(location.first_offset, 4);
  EXPECT_EQ(location.last_offset, 5);
  EXPECT_EQ(location.first_line, 2);
  EXPECT_EQ(location.first_column, 2);
  EXPECT_EQ(lexer.getLine(), 2);
  // The lexer's own position is just after the token it returned last: columns 2 and 3 are read,
  // so it stands at 4.
  EXPECT_EQ(lexer.getColumn(), 4);
}

TEST(XQLexerTokens, FirstTokenSelectsTheEntryMode) {
  XPath2MemoryManagerImpl mm;
  struct Mode {
    unsigned int language;
    int first;
  };
  // The first yylex returns a token that stands for no text and tells the grammar which language
  // to parse. Extra bits do not alter the choice: XPATH with LEVEL_3 is still XPath, and UPDATE
  // without XPATH is XQuery.
  for (const Mode& m : {Mode{XQUERY, XQToken::LANG_XQUERY}, Mode{XPATH, XQToken::LANG_XPATH2},
                        Mode{XPATH | LEVEL_3, XQToken::LANG_XPATH2}, Mode{UPDATE, XQToken::LANG_XQUERY}}) {
    XQLexer lexer(&mm, nullptr, u"1", VantorEnums::Language(m.language));
    yystype value{};
    yyltype location{};
    EXPECT_EQ(lexer.yylex(&value, &location), m.first);
    // The entry token has no value, so code that reads value.str must allow for null here.
    EXPECT_EQ(value.str, nullptr);
    EXPECT_EQ(lexer.yylex(&value, &location), XQToken::INTEGER_NUMBER);
  }
  // An embedded text starts where its caller says and reads every extension.
  XQLexer embedded(&mm, XQToken::LANG_FUNCSIG, u"module.xq", 7, 5, u"($a) as ftor");
  EXPECT_EQ(embedded.getLanguage(), 0x2E);
  vt::LexerFixture f;
  // The entry token takes no room, so it and "(" share position 7:5, and later columns count on
  // from the caller's 5. The word "ftor" comes out as a keyword although the caller named no
  // language.
  EXPECT_EQ(f.dump(embedded, true),
            "LANG_FUNCSIG[]@7:5 LPAR[(]@7:5 DOLLAR[$]@7:6 QNAME[a]@7:7 RPAR[)]@7:8 AS[as]@7:10 FTOR[ftor]@7:13");
}

TEST(XQLexerTokens, StylesheetAttributeModes) {
  struct ModeCase {
    XQLexer::StartMode mode;
    const char16_t* text;
    const char* tokens;
  };
  // An attribute value template starts in text, so there is no opening quote token and x is
  // content at once. Doubled braces become single ones as in a constructor, but the line feed
  // stays, where a direct attribute would turn it into a space. In the modes for lists of names,
  // whitespace only separates, and words such as "xml" or "#all" get tokens of their own.
  const ModeCase cases[] = {
      {XQLexer::MODE_NORMAL, u"a/b", "QNAME[a] SLASH[/] QNAME[b]"},
      {XQLexer::MODE_ATTR_VALUE_TEMPLATE, u"x{{\n}}{$v}y",
       "QUOT_ATTR_CONTENT[x{\n}] LBRACE[{] DOLLAR[$] QNAME[v] RBRACE[}] QUOT_ATTR_CONTENT[y]"},
      // References are the XML parser's business there: they stay as they are.
      {XQLexer::MODE_ATTR_VALUE_TEMPLATE, u"&lt;", "QUOT_ATTR_CONTENT[&lt;]"},
      {XQLexer::MODE_TEMPLATE_MODES, u" #default  m:a #all #current",
       "HASH_DEFAULT[#default] QNAME[m:a] HASH_ALL[#all] HASH_CURRENT[#current]"},
      {XQLexer::MODE_OUTPUT_METHOD, u"xml html xhtml text p:m",
       "XML[xml] HTML[html] XHTML[xhtml] TEXT[text] QNAME[p:m]"},
      {XQLexer::MODE_QNAMES, u"a  b:c", "QNAME[a] QNAME[b:c]"},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(vt::utf8(c.text));
    vt::LexerFixture f;
    EXPECT_EQ(f.dump(f.attribute(c.text, c.mode)), c.tokens);
  }
}

TEST(XQLexerTokens, AttributeValueOffsetsMapBackToTheStylesheet) {
  XPath2MemoryManagerImpl mm;
  // The value "a b c" stood at line 3, column 10 of the stylesheet, with a reference
  // of 4 more characters replaced at "b": positions after it move on by 4.
  const std::u16string text = u"a b c";
  // The entry applies from index 2, but not to the character at that index: b stays at 10 + 2 =
  // 12, while c at index 4 moves to 10 + 4 + 4 = 18.
  const std::vector<XQLexer::ValueOffset> offsets = {{2, 0, 4}};
  // The value is passed as a pointer with its length, 5 units; text and offsets are declared first
  // and so outlive the lexer.
  XQLexer lexer(&mm, u"s.xsl", 3, 10, text.c_str(), 5, offsets, VantorEnums::LANG_XPATH, XQLexer::MODE_NORMAL);
  vt::LexerFixture f;
  EXPECT_EQ(f.dump(lexer, true), "QNAME[a]@3:10 QNAME[b]@3:12 QNAME[c]@3:18");
}

TEST(XQLexerTokens, StateNames) {
  // The names are looked up by state number, so a change in the order of the states must be
  // matched here. 17 is the highest number with a name; 18 and -1 lie just outside the range at
  // either end and give "unknown".
  EXPECT_STREQ(xqGetStateName(0), "INITIAL");
  EXPECT_STREQ(xqGetStateName(8), "QUOT_ATTRIBUTE_CONTENT");
  EXPECT_STREQ(xqGetStateName(17), "QNAMES");
  EXPECT_STREQ(xqGetStateName(18), "unknown");
  EXPECT_STREQ(xqGetStateName(-1), "unknown");
}

}  // namespace
