// The grammar driven through the facade: syntax-error texts and places,
// the driver's stack limit, deep trees, and the trace.
#include "parser/XQParser.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vt {
namespace {

RaisedError compileError(const std::string& query, unsigned int language = Vantor::LANG_XQUERY) {
  const std::u16string text(query.begin(), query.end());
  return raised([&] {
    AutoDelete<XQQuery> compiled(
        Vantor::parse(text.c_str(), Vantor::createContext(static_cast<Vantor::Language>(language)), u"q.xq"));
  });
}

TEST(XQParser, SyntaxErrorsNameTheUnexpectedTokenAndUpToFourExpectedOnes) {
  struct Case {
    const char* query;
    const char* reason;
    unsigned int line;
    unsigned int column;
  };
  const Case cases[] = {
      // A main module needs a body.
      {"", "syntax error, unexpected <end of file> [err:XPST0003]", 1, 1},
      {"(1, 2", "syntax error, unexpected <end of file>, expecting \",\" or ) [err:XPST0003]", 1, 6},
      {"if (1) then 2", "syntax error, unexpected <end of file>, expecting else [err:XPST0003]", 1, 14},
      {"1 return 2", "syntax error, unexpected return, expecting <end of file> [err:XPST0003]", 1, 9},
      {"'a' 'b'", "syntax error, unexpected \"'...'\", expecting <end of file> [err:XPST0003]", 1, 8},
      {"for $x in (1, 2)\n  retrn $x",
       "syntax error, unexpected <qualified name> [err:XPST0003]", 2, 8},
      {"some $x in 1 return 2", "syntax error, unexpected return, expecting \",\" or satisfies [err:XPST0003]", 1, 20},
      {"1 +", "syntax error, unexpected <end of file> [err:XPST0003]", 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const RaisedError error = compileError(c.query);
    EXPECT_EQ(error.reason, c.reason);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.column, c.column);
  }
}

TEST(XQParser, ALoneSurrogateIsAnErrorAtItsPlaceAndAPairIsACharacter) {
  struct Case {
    const char16_t* query;
    unsigned int column;
  };
  const Case lone[] = {{u"'a\xD800'", 4}, {u"1 \xDC00", 4}};
  for (const Case& c : lone) {
    const RaisedError error = raised([&] { AutoDelete<XQQuery> q(Vantor::parse(c.query)); });
    EXPECT_EQ(error.code, "XPST0003");
    EXPECT_NE(error.reason.find("Unrecognized character"), std::string::npos) << error.reason;
    EXPECT_EQ(error.line, 1u);
    EXPECT_EQ(error.column, c.column);
  }
  AutoDelete<XQQuery> pair(Vantor::parse(u"'\xD83D\xDE00'"));
  AutoDelete<DynamicContext> context(pair->createDynamicContext());
  Result result = pair->execute(context.get());
  EXPECT_EQ(std::u16string(result->next(context.get())->asString(context.get())), u"\xD83D\xDE00");
}

TEST(XQParser, NestingPastTheDriversLimitIsMemoryExhausted) {
  const std::string open(100000, '(');
  const std::string close(100000, ')');
  const RaisedError error = compileError(open + "1" + close);
  EXPECT_EQ(error.reason, "memory exhausted [err:XPST0003]");
  EXPECT_EQ(error.line, 1u);
}

std::string chainOf(unsigned int terms) {
  std::string chain = "1";
  for (unsigned int i = 1; i < terms; ++i) chain += "+1";
  return chain;
}

TEST(XQParser, ALongOperatorChainFailsCleanlyOrRuns) {
  // The chain is parsed without growing the stacks, but its tree is as deep
  // as it is long: past the walks' limit the compile stops with an error.
  const RaisedError tooDeep = compileError(chainOf(100000));
  EXPECT_EQ(tooDeep.code, "VANTOR");
  EXPECT_NE(tooDeep.reason.find("nested more than 5000 levels"), std::string::npos) << tooDeep.reason;

  const RaisedError justInside = compileError(chainOf(4999));
  EXPECT_EQ(justInside.code, "VANTOR");
  // Within the limit it compiles and evaluates without exhausting the stack.
  const std::string chain = chainOf(1000);
  const std::u16string text(chain.begin(), chain.end());
  AutoDelete<XQQuery> query(Vantor::parse(text.c_str()));
  AutoDelete<DynamicContext> context(query->createDynamicContext());
  Result result = query->execute(context.get());
  EXPECT_EQ(utf8(result->next(context.get())->asString(context.get())), "1000");
}

TEST(XQParser, TheTraceGoesToStandardErrorWhileSwitchedOn) {
  XQParser::yydebug = 1;
  ::testing::internal::CaptureStderr();
  AutoDelete<XQQuery> query(Vantor::parse(u"1"));
  const std::string trace = ::testing::internal::GetCapturedStderr();
  XQParser::yydebug = 0;
  EXPECT_EQ(trace.rfind("Starting parse\n", 0), 0u);
  EXPECT_NE(trace.find("Reducing stack by rule"), std::string::npos);
  EXPECT_NE(trace.find("Next token is token <integer literal> (1.1-1.2: )"), std::string::npos) << trace;
  EXPECT_NE(trace.find("Now at end of input."), std::string::npos);

  ::testing::internal::CaptureStderr();
  AutoDelete<XQQuery> quiet(Vantor::parse(u"1"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace vt
