// The flex-generated engine under the query lexer: buffer growth for long tokens, the
// start-condition stack, the end of the text, look-ahead runs and the failure path.
#include "lexer/LexerTestSupport.hpp"

#include "parser/XQTokens.hpp"

#include <vantor/exceptions/XQException.hpp>

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

int countTokens(XQLexer& lexer, int token) {
  int count = 0;
  yystype value{};
  yyltype location{};
  for (int t; (t = lexer.yylex(&value, &location)) != 0;)
    if (t == token) ++count;
  return count;
}

TEST(ScannerEngine, TokensLongerThanTheBufferAreMatchedWhole) {
  const std::u16string body(40000, u'x');
  vt::LexerFixture f;
  XQLexer& lexer = f.query(u"'" + body + u"\xD83D\xDE00' y (:" + std::u16string(20000, u'c') + u":) z");
  yystype value{};
  yyltype location{};
  ASSERT_EQ(lexer.yylex(&value, &location), XQToken::STRING_LITERAL);
  EXPECT_EQ(vt::u16(value.str), body + u"\xD83D\xDE00");
  EXPECT_EQ(location.last_offset, 40003);
  ASSERT_EQ(lexer.yylex(&value, &location), XQToken::QNAME);
  EXPECT_EQ(location.first_column, 40006);
  ASSERT_EQ(lexer.yylex(&value, &location), XQToken::QNAME);
  EXPECT_EQ(vt::utf8(value.str), "z");
  EXPECT_EQ(lexer.yylex(&value, &location), 0);

  EXPECT_EQ(f.dump(u"<a>" + body + u"</a>"),
            "LESS_THAN_OP_OR_TAG[<] QNAME[a] START_TAG_CLOSE[>] ELEMENT_CONTENT_TEXT[" + vt::utf8(body.c_str()) +
                "] END_TAG_OPEN[</] QNAME[a] END_TAG_CLOSE[>]");
}

TEST(ScannerEngine, DeepStartConditionStacksGrowWithoutLoss) {
  std::u16string text;
  for (int i = 0; i < 300; ++i) text += u"<a>{";
  text += u"1";
  for (int i = 0; i < 300; ++i) text += u"}</a>";
  text += u" + 2";
  vt::LexerFixture f;
  EXPECT_EQ(countTokens(f.query(text), XQToken::END_TAG_CLOSE), 300);
  // Every push was popped: the text after the elements is read as an expression.
  const std::string tokens = f.dump(text);
  const std::string tail = "RBRACE[}] END_TAG_OPEN[</] QNAME[a] END_TAG_CLOSE[>] PLUS[+] INTEGER_NUMBER[2]";
  ASSERT_GT(tokens.size(), tail.size());
  EXPECT_EQ(tokens.substr(tokens.size() - tail.size()), tail);
}

TEST(ScannerEngine, EndOfTextRepeats) {
  vt::LexerFixture f;
  XQLexer& lexer = f.query(u"a ");
  yystype value{};
  yyltype location{};
  ASSERT_EQ(lexer.yylex(&value, &location), XQToken::QNAME);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lexer.yylex(&value, &location), 0);
    EXPECT_EQ(location.first_column, 3);
    EXPECT_EQ(value.str, nullptr);
  }
  EXPECT_EQ(f.dump(u""), "");
}

TEST(ScannerEngine, RunsOfLookAheadKeywordsStayShallowAndReadLittle) {
  // Each "at" asks what follows, and what follows is another "at".
  std::u16string text;
  for (int i = 0; i < 20000; ++i) text += u"at ";
  text += u"most";
  vt::LexerFixture all;
  EXPECT_EQ(countTokens(all.query(text), XQToken::AT), 19999);
  vt::LexerFixture f;
  XQLexer& lexer = f.query(text);
  yystype value{};
  yyltype location{};
  ASSERT_EQ(lexer.yylex(&value, &location), XQToken::AT);
  // A copy reads a small chunk, not its whole buffer.
  XQLexer copy(&lexer);
  EXPECT_EQ(copy.yylex(), XQToken::AT);
  EXPECT_LT(copy.getReadPosition(), 1000u);
  EXPECT_EQ(lexer.getConsumedPosition(), 2u);
}

TEST(ScannerEngine, ALookAheadReadsALongTokenWhole) {
  // "module" is a keyword only when a namespace or a literal follows it.
  const std::u16string body(100000, u'x');
  vt::LexerFixture f;
  const std::string tokens = f.dump(u"module '" + body + u"' ;");
  EXPECT_EQ(tokens.substr(0, 30), "MODULE[module] STRING_LITERAL[");
  EXPECT_EQ(tokens.substr(tokens.size() - 14), "] SEMICOLON[;]");
}

TEST(ScannerEngine, FailureReportsRaiseInsteadOfEndingTheProcess) {
  // The engine's base class, reached with no lexer above it, raises its report.
  xqFlexLexer engine;
  EXPECT_EQ(vt::errorReason([&] { engine.yylex(); }),
            "yyFlexLexer::yylex invoked but %option yyclass used [err:XPST0003]");
  EXPECT_EQ(vt::errorCode([] { xqScannerFailure("flex scanner jammed"); }), "XPST0003");
}

}  // namespace
