// The query lexer's errors: exact texts, their codes and the position just after the
// offending token, including the bad input that must fail cleanly.
#include "lexer/LexerTestSupport.hpp"

#include <vantor/exceptions/XQException.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using vt::expectErrors;
using vt::XPATH;
using vt::XQUERY;

// Feeds the query lexer text it must refuse and compares the reason, the error code and the
// position as one string ending in "@line:column". The column is the one after the last code unit
// of the offending token, and which token that is depends on the error: a whole literal, a single
// character or the end of the text. Most tests are tables for expectErrors; the last two catch the
// XQException or call Error directly to check its separate parts.
TEST(XQLexerErrors, LiteralsAndCharacters) {
  // A malformed number takes in the letters and digits that follow: "12abc3" starts at column 3
  // and has six characters, so the error stands at 9 and no name abc3 is split off. A bad
  // reference is reported at the end of the whole literal, but an unterminated literal only at its
  // opening quote. The emoji is one character, 128512, yet two code units, which gives column 3.
  expectErrors({
      {u"1e", XQUERY, "Invalid literal found: 1e [err:XPST0003] @1:3"},
      {u"x 12abc3", XQUERY, "Invalid literal found: 12abc3 [err:XPST0003] @1:9"},
      {u"0x10", XQUERY, "Invalid literal found: 0x10 [err:XPST0003] @1:5"},
      {u"1.5e5e", XQUERY, "Invalid literal found: 1.5e5e [err:XPST0003] @1:7"},
      {u"'a&b'", XQUERY, "Bad escaping in string literal: 'a&b' [err:XPST0003] @1:6"},
      {u"\"&#X41;\"", XQUERY, "Bad escaping in string literal: \"&#X41;\" [err:XPST0003] @1:9"},
      {u"'&amp'", XQUERY, "Bad escaping in string literal: '&amp' [err:XPST0003] @1:7"},
      {u"'&nbsp;'", XQUERY, "Bad escaping in string literal: '&nbsp;' [err:XPST0003] @1:9"},
      // The reference's own code stands; nothing is appended.
      {u"'&#0;'", XQUERY, "Entity reference is not a valid XML character [err:XQST0090] @1:7"},
      {u"'&#xD800;'", XQUERY, "Entity reference is not a valid XML character [err:XQST0090] @1:11"},
      {u"'&#xFFFE;'", XQUERY, "Entity reference is not a valid XML character [err:XQST0090] @1:11"},
      {u"'&#x110000;'", XQUERY, "Entity reference is not a valid XML character [err:XQST0090] @1:13"},
      {u"'&#99999999999999999999999;'", XQUERY, "Entity reference is not a valid XML character [err:XQST0090] @1:29"},
      // An unterminated literal is not a token: its opening delimiter is unrecognised.
      {u"'abc", XQUERY, "Unrecognized character ''' (39) [err:XPST0003] @1:2"},
      {u"1 \"abc", XPATH, "Unrecognized character '\"' (34) [err:XPST0003] @1:4"},
      {u"a :) b", XQUERY, "Unrecognized character ':' (58) [err:XPST0003] @1:4"},
      {u"a ! b", XQUERY, "Unrecognized character '!' (33) [err:XPST0003] @1:4"},
      {u"#", XQUERY, "Unrecognized token '#' [err:XPST0003] @1:2"},
      {u"\x7f", XQUERY, "Unrecognized character '\x7f' (127) [err:XPST0003] @1:2"},
      {u"\u00d7", XQUERY, "Unrecognized character '\u00d7' (215) [err:XPST0003] @1:2"},
      {u"\xD83D\xDE00", XQUERY, "Unrecognized character '\xF0\x9F\x98\x80' (128512) [err:XPST0003] @1:3"},
  });
}

// The position belongs to the bad character, not to the token around it: in 'ab\xDC00cd' it is the
// fourth unit, hence column 5. A lone surrogate has no UTF-8 form, so the message prints U+FFFD
// and the number tells which unit it was, 55296 for 0xD800. In the reversed pair the low half
// comes first and is already refused. The split literal keeps "cd" from being read as more hex
// digits of the escape.
TEST(XQLexerErrors, LoneSurrogatesAndControlsAreRefusedWherever) {
  // A surrogate without its partner or a control character is no XML character:
  // refused in names, literals, comments and content alike, at its own position.
  expectErrors({
      {u"x\xD800", XQUERY, "Unrecognized character '\uFFFD' (55296) [err:XPST0003] @1:3"},
      {u"'ab\xDC00"
       u"cd'",
       XQUERY, "Unrecognized character '\uFFFD' (56320) [err:XPST0003] @1:5"},
      {u"\"\xDE00\xD83D\"", XPATH, "Unrecognized character '\uFFFD' (56832) [err:XPST0003] @1:3"},
      {u"(: \xDBFF :)", XQUERY, "Unrecognized character '\uFFFD' (56319) [err:XPST0003] @1:5"},
      {u"<a>x\xD800</a>", XQUERY, "Unrecognized character '\uFFFD' (55296) [err:XPST0003] @1:6"},
      {u"<a b='\xDC00'/>", XQUERY, "Unrecognized character '\uFFFD' (56320) [err:XPST0003] @1:8"},
      {u"<!--\xD800-->", XQUERY, "Unrecognized character '\uFFFD' (55296) [err:XPST0003] @1:6"},
      {u"'a\x01'", XQUERY, "Unrecognized character '\x01' (1) [err:XPST0003] @1:4"},
      {u"'\xFFFF'", XQUERY, "Unrecognized character '\xEF\xBF\xBF' (65535) [err:XPST0003] @1:3"},
  });
}

TEST(XQLexerErrors, CommentsAndBraces) {
  // An open comment is reported where the text ends, not where the comment began: six characters
  // give column 6 + 1, and a final line feed moves the error to 2:1. In the second case the inner
  // comment is closed but the outer one is not. In "{1}}" the first "}" closes the "{", and only
  // the second has no partner.
  expectErrors({
      {u"1 (: a", XQUERY, "Unterminated comment [err:XPST0003] @1:7"},
      {u"(: a (: b :)\n", XQUERY, "Unterminated comment [err:XPST0003] @2:1"},
      {u"1 }", XQUERY, "Unbalanced '}' token [err:XPST0003] @1:4"},
      {u"{1}}", XQUERY, "Unbalanced '}' token [err:XPST0003] @1:5"},
  });
}

TEST(XQLexerErrors, Constructors) {
  // The same "}" gives different messages by place: a content error inside an element or attribute
  // value, and "Unbalanced" once the element has ended, as in the last case. An ampersand that
  // begins no complete reference is reported right after itself, so "&lt" without its semicolon at
  // column 7 gives 8. The "XML" target is refused in upper, lower or mixed case. "--->" fails as
  // well, because its first two dashes are not followed directly by ">".
  expectErrors({
      {u"<a>}</a>", XQUERY,
       "It is an error for a right brace to appear in element or attribute content [err:XPST0003] @1:5"},
      {u"<a b=\"}\"/>", XQUERY,
       "It is an error for a right brace to appear in element or attribute content [err:XPST0003] @1:8"},
      {u"<a>x & y</a>", XQUERY,
       "It is an error for an ampersand to appear in element or attribute content [err:XPST0003] @1:7"},
      {u"<a b='&lt'/>", XQUERY,
       "It is an error for an ampersand to appear in element or attribute content [err:XPST0003] @1:8"},
      {u"<a b=\"<\"/>", XQUERY,
       "It is an error for a left angle bracket to appear in attribute content [err:XPST0003] @1:8"},
      {u"<?xml version='1.0'?>", XQUERY,
       "The target of a processing instruction must not be 'XML' [err:XPST0003] @1:6"},
      {u"<a><?XmL?></a>", XQUERY, "The target of a processing instruction must not be 'XML' [err:XPST0003] @1:9"},
      {u"<!-- a -- b -->", XQUERY, "It is an error for a double dash to appear in an XML comment [err:XPST0003] @1:10"},
      {u"<!-- a --->", XQUERY, "It is an error for a double dash to appear in an XML comment [err:XPST0003] @1:10"},
      {u"<a>\n  x</a>\n}", XQUERY, "Unbalanced '}' token [err:XPST0003] @3:2"},
  });
}

TEST(XQLexerErrors, ErrorsCarryTheQueryFile) {
  vt::LexerFixture f;
  try {
    f.dump(u"\n  1e");
    // Without this the test would pass when nothing is thrown, since the checks stand in the
    // handler.
    FAIL() << "nothing raised";
  } catch (const XQException& e) {
    EXPECT_EQ(vt::utf8(e.getQueryFile()), "test.xq");
    EXPECT_EQ(e.getQueryLine(), 2u);
    EXPECT_EQ(e.getQueryColumn(), 5u);
    EXPECT_EQ(vt::utf8(e.getType()), "XQException");
  }
}

// Error is called directly, with no token read first, so the positions checked are the ones passed
// in.
TEST(XQLexerErrors, ErrorOperations) {
  XPath2MemoryManagerImpl mm;
  XQLexer lexer(&mm, u"q.xq", u"1", VantorEnums::LANG_XQUERY);
  // A message without a code gets err:XPST0003; the next line shows that one carrying its own code
  // is left alone, so a reason never ends in two codes.
  EXPECT_EQ(vt::errorReason([&] { lexer.Error("plain", 1, 2); }), "plain [err:XPST0003]");
  EXPECT_EQ(vt::errorReason([&] { lexer.Error("own code [err:XQST0059]", 1, 2); }), "own code [err:XQST0059]");
  struct LanguageCase {
    unsigned int language;
    const char* reason;
  };
  // The overload with a language puts that language's name before the message. Full-Text, Update
  // and extensions appear in the name, while the level 3 and XSLT bits leave it unchanged. Without
  // the XPATH bit the name is XQuery, even if only extra bits are given.
  const LanguageCase cases[] = {
      {vt::XQUERY, "Invalid XQuery syntax: a thing [err:XPST0003]"},
      {vt::XPATH | vt::LEVEL_3 | vt::XSLT, "Invalid XPath 2.0 syntax: a thing [err:XPST0003]"},
      {vt::FULL_TEXT | vt::UPDATE | vt::EXTENSIONS,
       "Invalid XQuery Full-Text Update with extensions syntax: a thing [err:XPST0003]"},
      {vt::XPATH | vt::UPDATE, "Invalid XPath 2.0 Update syntax: a thing [err:XPST0003]"},
  };
  for (const LanguageCase& c : cases) {
    // Names the failing case in the test output, as the checks in the loop are the same for all
    // four.
    SCOPED_TRACE(c.reason);
    try {
      // The cast is needed because bits joined as unsigned int do not convert to the enum by
      // themselves.
      lexer.Error(VantorEnums::Language(c.language), "a thing", 4, 9);
      FAIL() << "nothing raised";
    } catch (const XQException& e) {
      EXPECT_EQ(vt::utf8(e.getReason()), c.reason);
      EXPECT_EQ(e.getQueryLine(), 4u);
      EXPECT_EQ(e.getQueryColumn(), 9u);
    }
  }
}

}  // namespace
