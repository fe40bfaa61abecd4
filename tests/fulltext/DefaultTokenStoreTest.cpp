// The token store: lookups by the case-folded word under the four case
// modes, and the lifetime of the words its streams hand out.
#include <vantor/fulltext/DefaultTokenStore.hpp>

#include "fulltext/TokenizerSupport.hpp"
#include "support/DocumentFixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vt {
namespace {

struct LookupCase {
  const char16_t* word;
  StaticContext::FTCaseOption mode;
  const char* found;
};

const LookupCase lookupCases[] = {
    {u"word", StaticContext::FT_CASE_INSENSITIVE, "Word@0.0 WORD@1.0 word@2.0 wORD@3.0"},
    {u"WoRd", StaticContext::FT_CASE_INSENSITIVE, "Word@0.0 WORD@1.0 word@2.0 wORD@3.0"},
    {u"Word", StaticContext::FT_CASE_SENSITIVE, "Word@0.0"},
    {u"wor", StaticContext::FT_CASE_SENSITIVE, "null"},
    {u"word", StaticContext::FT_UPPERCASE, "WORD@1.0"},
    {u"Word", StaticContext::FT_UPPERCASE, "WORD@1.0"},
    {u"WORD", StaticContext::FT_LOWERCASE, "word@2.0"},
    {u"words", StaticContext::FT_CASE_INSENSITIVE, "null"},
    // Folding is full case folding, beyond ASCII.
    {u"strasse", StaticContext::FT_CASE_INSENSITIVE, "Stra\u00dfe@4.0 STRASSE@5.0"},
    {u"stra\u00dfe", StaticContext::FT_UPPERCASE, "STRASSE@5.0"},
    {u"\u00c9t\u00e9", StaticContext::FT_CASE_INSENSITIVE, "\u00e9t\u00e9@6.0"},
    {u"\u00e9t\u00e9", StaticContext::FT_CASE_SENSITIVE, "\u00e9t\u00e9@6.0"},
};

class DefaultTokenStoreTest : public DocumentFixture {};

TEST_F(DefaultTokenStoreTest, LooksUpTheFoldedWordUnderEachCaseMode) {
  const TextTokenizer text(u"Word WORD word wORD Stra\u00dfe STRASSE \u00e9t\u00e9");
  const TokenStore::Ptr store(new DefaultTokenStore(Node::Ptr(), &text, &context));
  for (const LookupCase& c : lookupCases) {
    SCOPED_TRACE(utf8(c.word) + " in mode " + std::to_string(c.mode));
    EXPECT_EQ(tokenLine(store->findTokens(c.word, c.mode)), c.found);
  }
}

TEST_F(DefaultTokenStoreTest, AnOccurrenceStreamOutlivesItsStore) {
  TokenStream::Ptr found;
  {
    const TextTokenizer text(u"gold and more gold");
    const TokenStore::Ptr store(new DefaultTokenStore(Node::Ptr(), &text, &context));
    // The inner scope then destroys both the store and its tokenizer, so the stream must keep
    // alive the words it returns.
    found = store->findTokens(u"GOLD", StaticContext::FT_CASE_INSENSITIVE);
  }
  EXPECT_EQ(tokenLine(found), "gold@0.0 gold@3.0");
}

TEST_F(DefaultTokenStoreTest, AStoreWithoutTokensFindsNothing) {
  const TokenStore::Ptr empty(new DefaultTokenStore(context.getMemoryManager()));
  EXPECT_TRUE(empty->findTokens(u"a", StaticContext::FT_CASE_INSENSITIVE).isNull());
  // With no tokens, the end position is the count minus one in unsigned arithmetic, and 0 - 1
  // wraps to this value.
  EXPECT_EQ(empty->getEndTokenPosition(), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace vt
