// The token vocabulary: fixed numbers, grammar names, stored and displayed names.
#include "parser/XQTokens.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Pins down the token vocabulary the lexers and the grammar share: the numbers, the two sets of
// names and the mapping from the parser's symbol kinds. Tokens fill the range from FIRST_TOKEN to
// LAST_TOKEN without gaps, and a kind is turned into a token by its place in the same order.
// Messages use displayName, which starts from the stored name and removes its quotes where that is
// allowed.
TEST(XQTokens, NumbersAreFixed) {
  struct Fixed {
    int token;
    int number;
  };
  // The first and last tokens, 258 and 578, are among the samples, which with the count of 321
  // below fixes both ends. Token dumps in the stylesheet lexer's tests spell such numbers out, for
  // example 503 for XSLT_END_ELEMENT.
  const Fixed fixed[] = {
      {XQToken::LANG_XPATH2, 258},      {XQToken::LANG_FUNCSIG, 263},
      {XQToken::DOLLAR, 264},           {XQToken::STRING_LITERAL, 380},
      {XQToken::RETURN, 386},           {XQToken::ANCESTOR_OR_SELF, 336},
      {XQToken::FUNCTION_EXT, 448},     {XQToken::NONDETERMINISTIC, 502},
      {XQToken::XSLT_END_ELEMENT, 503}, {XQToken::ATTR_USE_CHARACTER_MAPS, 567},
      {XQToken::HASH_DEFAULT, 573},     {XQToken::XHTML, 578},
  };
  for (const Fixed& f : fixed) EXPECT_EQ(f.token, f.number) << XQToken::grammarName(f.token);
  EXPECT_EQ(XQToken::LAST_TOKEN - XQToken::FIRST_TOKEN + 1, 321);
}

TEST(XQTokens, NamesAreUniqueAndCoverTheRange) {
  std::set<std::string> grammar, stored;
  for (int t = XQToken::FIRST_TOKEN; t <= XQToken::LAST_TOKEN; ++t) {
    // A fatal check, since the next line builds a std::string from this pointer and must not get
    // null.
    ASSERT_NE(XQToken::grammarName(t), nullptr) << t;
    EXPECT_TRUE(grammar.insert(XQToken::grammarName(t)).second) << t;
    EXPECT_TRUE(stored.insert(XQToken::storedName(t)).second) << t;
  }
  // The nearest numbers outside the range on either side have no grammar name; storedName answers
  // "$undefined" for 579 instead.
  EXPECT_EQ(XQToken::grammarName(257), nullptr);
  EXPECT_EQ(XQToken::grammarName(579), nullptr);
}

TEST(XQTokens, DisplayNamesUnquoteUnlessTheyMustNot) {
  struct Names {
    int token;
    const char* stored;
    const char* display;
  };
  const Names names[] = {
      {XQToken::END_OF_FILE, "\"<end of file>\"", "<end of file>"},
      {XQToken::ERROR_TOKEN, "error", "error"},
      {XQToken::UNDEFINED, "$undefined", "$undefined"},
      {579, "$undefined", "$undefined"},
      {-5, "$undefined", "$undefined"},
      {XQToken::RETURN, "\"return\"", "return"},
      {XQToken::ANCESTOR_OR_SELF, "\"ancestor-of-self\"", "ancestor-of-self"},
      {XQToken::GREATER_THAN, "\"> (comparison operator)\"", "> (comparison operator)"},
      // An apostrophe, a comma or an escaped quote keeps the stored quotes.
      {XQToken::STRING_LITERAL, "\"'...'\"", "\"'...'\""},
      {XQToken::COMMA, "\",\"", "\",\""},
      {XQToken::OPEN_QUOT, "\"\\\" (open)\"", "\"\\\" (open)\""},
      {XQToken::CLOSE_APOS, "\"' (close)\"", "\"' (close)\""},
      {XQToken::ATTR_NAMESPACE_AVT, "\"namespace='...' (attribute value template)\"",
       "\"namespace='...' (attribute value template)\""},
      {XQToken::XSLT_STYLESHEET, "\"<xsl:stylesheet...\"", "<xsl:stylesheet..."},
  };
  for (const Names& n : names) {
    SCOPED_TRACE(n.token);
    EXPECT_EQ(XQToken::storedName(n.token), n.stored);
    EXPECT_EQ(XQToken::displayName(n.token), n.display);
  }
}

TEST(XQTokens, SymbolKindsFollowTheDeclarationOrder) {
  EXPECT_EQ(XQToken::fromSymbolKind(0), XQToken::END_OF_FILE);
  EXPECT_EQ(XQToken::fromSymbolKind(1), XQToken::ERROR_TOKEN);
  EXPECT_EQ(XQToken::fromSymbolKind(2), XQToken::UNDEFINED);
  // Three special kinds come first, and from 3 on a token is its kind plus 255: 3 gives 258 and
  // 323 gives 578. A token inserted in the middle would shift all those after it.
  EXPECT_EQ(XQToken::fromSymbolKind(3), XQToken::LANG_XPATH2);
  EXPECT_EQ(XQToken::fromSymbolKind(323), XQToken::XHTML);
}

}  // namespace
