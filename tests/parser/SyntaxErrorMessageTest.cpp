// The syntax-error message over the unexpected token and the state's expected tokens.
#include "parser/XQSyntaxError.hpp"

#include "lexer/XQLexer.hpp"
#include "parser/XQParserArgs.hpp"
#include "parser/XQTokens.hpp"

#include <vantor/exceptions/XQException.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace XQToken;

// Checks how the text of a syntax error is built and where the raised exception points. One test
// gives syntaxErrorMessage an unexpected token, a flag for whether the state has a row, and the
// expected tokens. The other hands finished texts to raiseParserError, which appends the error
// code and takes file, line and column from the lexer held in the argument record.
TEST(SyntaxErrorMessage, ListsUpToFourExpectedTokens) {
  struct Case {
    int unexpected;
    bool hasRow;
    std::vector<int> expected;
    const char* message;
  };
  // A fifth candidate drops the whole list rather than cutting it to four, and ERROR_TOKEN is left
  // out, so the three entries of the STRING_LITERAL row give two names.
  const Case cases[] = {
      {END_OF_FILE, false, {LPAR}, "syntax error"},
      {END_OF_FILE, true, {}, "syntax error, unexpected <end of file>"},
      {RETURN, true, {LPAR}, "syntax error, unexpected return, expecting ("},
      {QNAME, true, {COMMA, RPAR}, "syntax error, unexpected <qualified name>, expecting \",\" or )"},
      {STRING_LITERAL, true, {ERROR_TOKEN, DOLLAR, LBRACE}, "syntax error, unexpected \"'...'\", expecting $ or {"},
      {INTEGER_NUMBER,
       true,
       {DOLLAR, LPAR, RPAR, IN},
       "syntax error, unexpected <integer literal>, expecting $ or ( or ) or in"},
      {INTEGER_NUMBER, true, {DOLLAR, LPAR, RPAR, IN, AT}, "syntax error, unexpected <integer literal>"},
      {700, true, {END_OF_FILE}, "syntax error, unexpected $undefined, expecting <end of file>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(syntaxErrorMessage(c.unexpected, c.hasRow, c.expected), c.message);
  }
}

TEST(SyntaxErrorMessage, IsRaisedAtTheLexerPosition) {
  XPath2MemoryManagerImpl mm;
  XQLexer lexer(&mm, u"q.xq", u"1\n  2 3", VantorEnums::LANG_XQUERY);
  yystype value{};
  yyltype location{};
  for (int i = 0; i < 4; ++i) lexer.yylex(&value, &location);
  XQParserArgs args(&lexer, nullptr, nullptr);
  try {
    raiseParserError(&args, syntaxErrorMessage(INTEGER_NUMBER, true, {}));
    FAIL() << "nothing raised";
  } catch (const XQException& e) {
    EXPECT_EQ(vt::utf8(e.getReason()), "syntax error, unexpected <integer literal> [err:XPST0003]");
    EXPECT_EQ(vt::utf8(e.getQueryFile()), "q.xq");
    EXPECT_EQ(e.getQueryLine(), 2u);
    EXPECT_EQ(e.getQueryColumn(), 6u);
  }
  EXPECT_EQ(vt::errorReason([&] { raiseParserError(&args, "memory exhausted"); }), "memory exhausted [err:XPST0003]");
}

}  // namespace
