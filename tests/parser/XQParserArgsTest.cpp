// The parser's argument record, namespace resolution for stylesheet names and locations.
#include "parser/XQParserArgs.hpp"

#include "lexer/XQLexer.hpp"
#include "parser/XQParserTypes.hpp"

#include <vantor/exceptions/XQException.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>

#include "support/TestContext.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Covers the helpers the grammar's actions lean on: the argument record, the lookup of prefixed
// names and the arithmetic of source locations. The fixture joins a context, a lexer over an empty
// query and a record pointing at both; names are then resolved against bindings put into that
// context. The location tests need none of this and work on plain yyltype values.
class XQParserArgsTest : public ::testing::Test {
protected:
  // The order of these members matters: the lexer takes the context's memory manager and the
  // record takes both addresses, and destruction runs the other way round.
  vt::TestContext context;
  XQLexer lexer{context.getMemoryManager(), u"q.xq", u"", VantorEnums::LANG_XQUERY};
  XQParserArgs args{&lexer, &context, nullptr};
};

TEST_F(XQParserArgsTest, StartsEmptyWithItsOwnTables) {
  EXPECT_EQ(args.lexer, &lexer);
  EXPECT_EQ(args.function, nullptr);
  EXPECT_EQ(args.signature, nullptr);
  EXPECT_EQ(args.modulePrefix, nullptr);
  ASSERT_NE(args.prologFlags, nullptr);
  EXPECT_EQ(args.prologFlags->size(), 32u);
  EXPECT_TRUE(args.prologFlags->allAreCleared());
  ASSERT_NE(args.prologPrefixes, nullptr);
  args.prologPrefixes->put(const_cast<XMLCh*>(u"p"), nullptr);
  EXPECT_TRUE(args.prologPrefixes->containsKey(u"p"));
}

TEST_F(XQParserArgsTest, ResolvesPrefixesInTheStaticContext) {
  context.setNamespaceBinding(u"p", u"urn:p");
  // The marker tells a null written for an unprefixed name from a variable that was never touched.
  const XMLCh* uri = u"unset";
  const XMLCh* local = nullptr;
  const yyltype where{3, 7, 3, 9, 0, 0};
  const XMLCh* name = u"p:local";
  resolveQName(where, &args, name, uri, local);
  EXPECT_EQ(vt::utf8(uri), "urn:p");
  // The local part is not a copy but points into the name itself, just behind "p:", so it lives
  // only as long as the name does.
  EXPECT_EQ(local, name + 2);

  resolveQName(where, &args, u"plain", uri, local);
  EXPECT_EQ(uri, nullptr);
  EXPECT_EQ(vt::utf8(local), "plain");

  try {
    resolveQName(where, &args, u"nope:x", uri, local);
    FAIL() << "nothing raised";
  } catch (const XQException& e) {
    EXPECT_EQ(vt::utf8(e.getReason()), "No namespace binding for prefix 'nope' [err:XTSE0280]");
    EXPECT_EQ(e.getQueryLine(), 3u);
    EXPECT_EQ(e.getQueryColumn(), 7u);
  }
}

std::string describe(const yyltype& l) {
  return std::to_string(l.first_line) + "." + std::to_string(l.first_column) + "-" + std::to_string(l.last_line) + "." +
         std::to_string(l.last_column) + " @" + std::to_string(l.first_offset) + "-" + std::to_string(l.last_offset);
}

TEST(ParserLocations, ReducedSymbolsSpanTheirRightHandSide) {
  const yyltype rhs[] = {{1, 1, 1, 4, 0, 2}, {1, 5, 1, 6, 4, 4}, {2, 1, 2, 3, 6, 7}, {2, 5, 3, 2, 9, 12}};
  yyltype reduced{};
  // The entry at index 0 is the symbol below the rule; a length of 3 spans entries 1 to 3, taking
  // the start 1.5 @4 from the first and the end 3.2 @12 from the last.
  reduceLocation(reduced, rhs, 3);
  EXPECT_EQ(describe(reduced), "1.5-3.2 @4-12");
  // An empty rule sits at the end of the symbol below it.
  reduceLocation(reduced, rhs + 1, 0);
  EXPECT_EQ(describe(reduced), "1.6-1.6 @4-4");
}

TEST(ParserLocations, TracePrintsAllFourNumbers) {
  char buffer[64] = {};
  std::FILE* out = fmemopen(buffer, sizeof buffer, "w");
  ASSERT_NE(out, nullptr);
  const yyltype location{2, 3, 2, 9, 10, 16};
  EXPECT_EQ(printLocation(out, &location), 7);
  // The stream is buffered, so the text is sure to be in the buffer only after closing.
  std::fclose(out);
  EXPECT_STREQ(buffer, "2.3-2.9");
}

}  // namespace
