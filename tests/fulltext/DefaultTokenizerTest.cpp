// The default tokenizer: which segments of a text are tokens, their
// positions and sentences, and the store's token count and end position.
#include <vantor/fulltext/DefaultTokenStore.hpp>
#include <vantor/fulltext/DefaultTokenizer.hpp>

#include "fulltext/TokenizerSupport.hpp"
#include "support/DocumentFixture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vt {
namespace {

struct TokenCase {
  const char* what;
  std::u16string text;
  const char* tokens;
  std::uint32_t count;
};

const TokenCase tokenCases[] = {
    {"two one-letter words", u"a b", "a@0.0 b@1.0", 2},
    {"punctuation and spaces between words are no tokens", u" a , b ... c!", "a@0.0 b@1.0 c@2.0", 3},
    {"tabs and line breaks are spaces", u"a\tb\nc\r\nd", "a@0.0 b@1.0 c@2.0 d@3.0", 4},
    {"three words over two sentences", u"One, two. Three", "One@0.0 two@1.0 Three@2.1", 3},
    {"an apostrophe inside a word", u"don't stop", "don't@0.0 stop@1.0", 2},
    {"empty text", u"", "", 0},
    {"punctuation and spaces only", u" ,.; -- ! ", "", 0},
    {"a lone surrogate", std::u16string(u"a ") + char16_t(0xD800) + u" b", "", 0},
};

class DefaultTokenizerTest : public DocumentFixture {};

TEST_F(DefaultTokenizerTest, TokensPositionsAndSentences) {
  const DefaultTokenizer tokenizer;
  for (const TokenCase& c : tokenCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(tokenLine(tokenizer.tokenize(c.text.c_str(), context.getMemoryManager())), c.tokens);
    const TextTokenizer text(c.text);
    const TokenStore::Ptr store(new DefaultTokenStore(Node::Ptr(), &text, &context));
    // The counters are read through the concrete store type, hence the cast from the TokenStore
    // pointer.
    const DefaultTokenStore& tokens = static_cast<const DefaultTokenStore&>(*store);
    EXPECT_EQ(tokens.getTokenCount(), c.count);
    EXPECT_EQ(tokens.getStartTokenPosition(), 0u);
    // For three tokens the end position is 2. For none, the unsigned subtraction wraps to the
    // largest 32-bit value.
    EXPECT_EQ(tokens.getEndTokenPosition(), c.count - 1u);
  }
}

TEST_F(DefaultTokenizerTest, TheNodeTextIsItsStringValue) {
  const Node::Ptr document = parse("<p>Gold <b>ring</b>, silver<i>ware</i>.</p>");
  // Markup does not separate words: silver and ware are adjacent in the string value and form one
  // token.
  EXPECT_EQ(tokenLine(DefaultTokenizer().tokenize(document, &context)), "Gold@0.0 ring@1.0 silverware@2.0");
}

}  // namespace
}  // namespace vt
