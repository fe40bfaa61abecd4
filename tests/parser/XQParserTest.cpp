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

// Drives the whole parser through Vantor::parse and looks at what comes out: the error raised, the
// value of the executed query or the trace on standard error. compileError serves the failing
// queries and returns the reason, code and place of the error; run serves the good ones and joins
// the result's items with spaces. Long inputs come from chainOf or from repeated characters, and
// they separate three things: the parser driver's stack limit, the depth limit of the walks over
// the tree, and chains that count against neither.
RaisedError compileError(const std::string& query, unsigned int language = Vantor::LANG_XQUERY) {
  // Each char becomes one UTF-16 unit without decoding, so queries passed here must be plain
  // ASCII; the surrogate test calls parse directly for that reason.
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
  // The column is the one just behind the unexpected token: in "1 return 2" the word fills columns
  // 3 to 8 and the error is at 9. The expected tokens are those of the parser's state at that
  // point, not all that could follow; after the 1 an operator would do as well, yet only the end
  // of file is named.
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
  // A high surrogate without its low half, then a low one by itself. Both are the third unit of
  // their query, so the error is at column 4.
  const Case lone[] = {{u"'a\xD800'", 4}, {u"1 \xDC00", 4}};
  for (const Case& c : lone) {
    const RaisedError error = raised([&] { AutoDelete<XQQuery> q(Vantor::parse(c.query)); });
    EXPECT_EQ(error.code, "XPST0003");
    EXPECT_NE(error.reason.find("Unrecognized character"), std::string::npos) << error.reason;
    EXPECT_EQ(error.line, 1u);
    EXPECT_EQ(error.column, c.column);
  }
  // The same kind of units in the right order form one character and come back unchanged from the
  // executed query.
  AutoDelete<XQQuery> pair(Vantor::parse(u"'\xD83D\xDE00'"));
  AutoDelete<DynamicContext> context(pair->createDynamicContext());
  Result result = pair->execute(context.get());
  EXPECT_EQ(std::u16string(result->next(context.get())->asString(context.get())), u"\xD83D\xDE00");
}

TEST(XQParser, NestingPastTheDriversLimitIsMemoryExhausted) {
  const std::string open(100000, '(');
  const std::string close(100000, ')');
  const RaisedError error = compileError(open + "1" + close);
  // Here the parser's own stack gives out before any tree walk starts, which is why this is a
  // syntax error and not the nesting error of the walks. The column would depend on the size of
  // that limit, so only the line is checked.
  EXPECT_EQ(error.reason, "memory exhausted [err:XPST0003]");
  EXPECT_EQ(error.line, 1u);
}

/// `first`, then `terms - 1` times `next` with its term's number for each "#".
std::string chainOf(unsigned int terms, const std::string& first, const std::string& next) {
  std::string chain = first;
  // Numbers run from 1 to terms - 1: chainOf(3, "$x = 0", " or $x = #") gives "$x = 0 or $x = 1 or
  // $x = 2".
  for (unsigned int i = 1; i < terms; ++i) {
    std::string term = next;
    // The search resumes at the replaced place; the digits put there hold no "#", so it moves on
    // to the next one and ends.
    for (std::size_t at = term.find('#'); at != std::string::npos; at = term.find('#', at))
      term.replace(at, 1, std::to_string(i));
    chain += term;
  }
  return chain;
}

std::string run(const std::string& query, unsigned int flags) {
  const std::u16string text(query.begin(), query.end());
  AutoDelete<XQQuery> compiled(Vantor::parse(text.c_str(), nullptr, nullptr, flags));
  AutoDelete<DynamicContext> context(compiled->createDynamicContext());
  // The result is pulled lazily with the context, and both are declared after the query, so they
  // are destroyed before it.
  Result result = compiled->execute(context.get());
  std::string values;
  while (Item::Ptr item = result->next(context.get())) values += (values.empty() ? "" : " ") + utf8(item->asString(context.get()));
  return values;
}

TEST(XQParser, LongOperatorChainsCompileAndRunOnEveryRoad) {
  // Chains through first operands walk in a loop: their length is no nesting.
  // Before, about 1500 operators reached the walks' limit.
  struct Case {
    unsigned int terms;
    const char* prefix;
    const char* first;
    const char* next;
    const char* suffix;
    const char* result;
  };
  // The results show that no link was lost. Subtraction gives 1 - 1999 = -1998; the idiv row
  // returns to 2 after each link, since 2 * 1 idiv 2 * 2 is 2. The "or" row is true only through
  // its last term, 1999, while the "and" row fails at its third link. The except row removes items
  // 1 to 1999 of 2000 and leaves one, and each <a/> constructor makes a node of its own, so the
  // union keeps 2000.
  const Case cases[] = {
      {10000, "", "1", "+1", "", "10000"},
      {2000, "let $x := xs:untypedAtomic('1') return ", "$x", " - $x", "", "-1998"},
      {2000, "let $x := 2 return ", "$x", " * 1 idiv $x * 2", "", "2"},
      {2000, "let $x := 1999 return ", "$x = 0", " or $x = #", "", "true"},
      {2000, "let $x := 3 return ", "$x gt 0", " and $x ne #", "", "false"},
      {2000, "let $a := <r>{for $i in 1 to 2000 return <a/>}</r>/a return count(", "$a[2000]", " | $a[#]", ")", "2000"},
      {2000, "let $a := <r>{for $i in 1 to 2000 return <a/>}</r>/a return count(", "$a", " except $a[#]", ")", "1"},
      {2000, "let $a := <r><a/><a/></r>/a return count(", "$a", " intersect $a[1]", ")", "1"},
      {2000, "count(", "<a/>", " | <a/>", ")", "2000"},
  };
  for (const Case& c : cases) {
    const std::string query = c.prefix + chainOf(c.terms, c.first, c.next) + c.suffix;
    // Each chain goes through both settings, so a walk that recursed along the chain under just
    // one of them would still be noticed.
    for (unsigned int flags : {0u, unsigned(Vantor::PARSE_SKIP_EVALUATION_PASSES)}) {
      SCOPED_TRACE(std::string(c.prefix) + c.first + c.next + " with flags " + std::to_string(flags));
      EXPECT_EQ(run(query, flags), c.result);
    }
  }
}

TEST(XQParser, AnErrorInsideALongChainNamesItsOperator) {
  // The trailing space is part of the count: the faulty "+" is the next character, hence
  // before.size() + 1 below. The 999 links added behind it put that operator far down in the tree,
  // away from both ends of the chain.
  const std::string before = "let $x := 1 return " + chainOf(9000, "$x", " + $x") + " ";
  const RaisedError error = compileError(before + "+ 'a'" + chainOf(1000, "", " + $x"));
  EXPECT_EQ(error.code, "XPTY0004");
  EXPECT_EQ(error.column, before.size() + 1);
}

TEST(XQParser, TrueNestingPastTheWalksLimitFailsCleanly) {
  // Each unary minus is a level of its own; so is each parenthesized right operand.
  const RaisedError tooDeep = compileError(std::string(6000, '-') + "1");
  // The code tells the two limits apart: 6000 signs still fit the parser's stack and fail later,
  // in a walk, while the 100000 parentheses above end as XPST0003.
  EXPECT_EQ(tooDeep.code, "VANTOR");
  EXPECT_NE(tooDeep.reason.find("nested more than 5000 levels"), std::string::npos) << tooDeep.reason;
  // An even number of signs cancels out, so the value is 1 again; 4000 levels stay below the limit
  // of 5000.
  EXPECT_EQ(run(std::string(4000, '-') + "1", 0), "1");
  std::string rightDeep = "1";
  // Each turn wraps the text so far as a right operand, giving 2000 additions on top of the
  // innermost 1, so 2001.
  for (unsigned int i = 0; i < 2000; ++i) rightDeep = "1 + (" + rightDeep + ")";
  EXPECT_EQ(run(rightDeep, Vantor::PARSE_SKIP_EVALUATION_PASSES), "2001");
}

TEST(XQParser, TheTraceGoesToStandardErrorWhileSwitchedOn) {
  // The switch is static and so shared by all parsers in the process; it has to be off again
  // before the quiet half below and for the tests that follow.
  XQParser::yydebug = 1;
  ::testing::internal::CaptureStderr();
  AutoDelete<XQQuery> query(Vantor::parse(u"1"));
  const std::string trace = ::testing::internal::GetCapturedStderr();
  XQParser::yydebug = 0;
  // A search backwards from position 0 can match only at the very start, so this checks the first
  // line of the trace.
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
