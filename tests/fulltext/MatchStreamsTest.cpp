// The match streams of words and phrases: the conjunction's combinations,
// the order and distance filters, over canned argument streams.
#include "fulltext/FTConjunctionMatches.hpp"
#include "fulltext/FTDisjunctionMatches.hpp"
#include "fulltext/FTDistanceMatches.hpp"
#include "fulltext/FTOrderMatches.hpp"
#include "fulltext/FTPhraseMatches.hpp"
#include "fulltext/FTStringSearchMatches.hpp"
#include "fulltext/TokenizerSupport.hpp"

#include <vantor/fulltext/DefaultTokenStore.hpp>
#include <vantor/fulltext/FTContext.hpp>

#include "support/DocumentFixture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vt {
namespace {

/// One include per match, at the given positions, all with one query position.
class Canned : public AllMatches {
public:
  Canned(std::uint32_t queryPos, std::vector<std::uint32_t> positions)
    : AllMatches(nullptr), queryPos_(queryPos), positions_(std::move(positions)) {}
  bool next(DynamicContext*) override {
    // Cleared before the end check, so no include of the last match remains visible once the
    // stream is done.
    includes_.clear();
    if (next_ >= positions_.size()) return false;
    StringMatch match;
    match.tokenInfo.word = u"w";
    match.tokenInfo.position = positions_[next_++];
    match.queryPos = queryPos_;
    includes_.push_back(match);
    return true;
  }
  const StringMatches& getStringIncludes() override { return includes_; }
  // The excludes are never filled; these streams only exercise what the combining streams do with
  // includes.
  const StringMatches& getStringExcludes() override { return excludes_; }

private:
  std::uint32_t queryPos_;
  std::vector<std::uint32_t> positions_;
  std::size_t next_ = 0;
  StringMatches includes_;
  StringMatches excludes_;
};

// Wraps the stream in the owning pointer that addMatches() takes.
AllMatchesPtr canned(std::uint32_t queryPos, std::vector<std::uint32_t> positions) {
  return std::make_unique<Canned>(queryPos, std::move(positions));
}

/// "position/queryPos" of every include of every match, one match per entry.
std::vector<std::string> drain(AllMatches& matches, DynamicContext* context) {
  std::vector<std::string> out;
  // Runs the stream to its end. A match without includes still adds an entry, the empty string,
  // which keeps "one empty match" apart from "no match at all".
  while (matches.next(context)) {
    std::string match;
    for (const StringMatch& include : matches.getStringIncludes())
      match += (match.empty() ? "" : " ") + std::to_string(include.tokenInfo.position) + "/" +
               std::to_string(include.queryPos);
    out.push_back(match);
  }
  // Once done, it stays done.
  EXPECT_FALSE(matches.next(context));
  return out;
}

class MatchStreamsTest : public DocumentFixture {};

// The last argument varies fastest: the first stays at 1 while the second runs through 2, 3 and 5,
// then moves to 4 and the second starts over. That makes 2 * 3 = 6 matches.
TEST_F(MatchStreamsTest, AConjunctionYieldsEveryCombinationOnce) {
  FTConjunctionMatches both(nullptr);
  both.addMatches(canned(0, {1, 4}));
  both.addMatches(canned(1, {2, 3, 5}));
  EXPECT_EQ(drain(both, &context),
            (std::vector<std::string>{"1/0 2/1", "1/0 3/1", "1/0 5/1", "4/0 2/1", "4/0 3/1", "4/0 5/1"}));

  // The conjunction of nothing holds once, with no includes, hence a single empty entry.
  FTConjunctionMatches none(nullptr);
  EXPECT_EQ(drain(none, &context), std::vector<std::string>{""});

  // One argument without matches leaves nothing to combine, however many the others have.
  FTConjunctionMatches oneEmpty(nullptr);
  oneEmpty.addMatches(canned(0, {1}));
  oneEmpty.addMatches(canned(1, {}));
  EXPECT_TRUE(drain(oneEmpty, &context).empty());
}

// The arguments are drained one after the other. Position 2 is reported twice because each
// occurrence belongs to a different query word; the streams are neither merged nor sorted by
// position.
TEST_F(MatchStreamsTest, ADisjunctionKeepsDuplicates) {
  FTDisjunctionMatches either(nullptr);
  either.addMatches(canned(0, {2, 7}));
  either.addMatches(canned(1, {2}));
  EXPECT_EQ(drain(either, &context), (std::vector<std::string>{"2/0", "7/0", "2/1"}));
}

/// A phrase of two words, as the phrase rewrite builds it: "exactly 0 words" over "ordered".
std::vector<std::string> phrase(std::vector<std::uint32_t> first, std::vector<std::uint32_t> second,
                                DynamicContext* context) {
  // The query positions 0 and 1 tell the order filter which word has to come first. Each filter
  // takes ownership of the stream below it, so the filters are built from the inside out.
  auto words = std::make_unique<FTConjunctionMatches>(nullptr);
  words->addMatches(canned(0, std::move(first)));
  words->addMatches(canned(1, std::move(second)));
  auto ordered = std::make_unique<FTOrderMatches>(nullptr, std::move(words));
  // The order filter is needed below this one because distance ignores direction: words at 7 and 6
  // are also 0 words apart.
  FTDistanceExactlyMatches adjacent(nullptr, 0, FTOption::WORDS, std::move(ordered));
  return drain(adjacent, context);
}

TEST_F(MatchStreamsTest, APhraseNeedsItsWordsInOrderAndAdjacent) {
  // The distance is the difference of the positions less one: 5 - 4 - 1 = 0 is adjacent, while 6 -
  // 4 - 1 = 1 leaves a word in between.
  EXPECT_EQ(phrase({4}, {5}, &context), std::vector<std::string>{"4/0 5/1"});
  EXPECT_TRUE(phrase({4}, {6}, &context).empty());
  // Out of order: the first query word stands after the second.
  EXPECT_TRUE(phrase({7}, {6}, &context).empty());
  // The same token found twice is -1 words from itself, so "a a" needs two occurrences.
  EXPECT_TRUE(phrase({3}, {3}, &context).empty());
  // Of the four combinations, 3/3 and 4/4 are at distance -1 and 4/3 is out of order, which leaves
  // 3/4.
  EXPECT_EQ(phrase({3, 4}, {3, 4}, &context), std::vector<std::string>{"3/0 4/1"});
  // A combination that fails is passed over for the next one.
  EXPECT_EQ(phrase({7, 1}, {2}, &context), std::vector<std::string>{"1/0 2/1"});
}

// Checks the dedicated phrase stream against the filters over a full conjunction, using the latter
// as the reference. Both have to give the same positions, the same query positions and the same
// order of matches. The texts include overlapping phrases, repeated words, a phrase that does not
// occur and a phrase of one word.
TEST_F(MatchStreamsTest, APhraseStreamGivesWhatTheFiltersOverTheConjunctionGive) {
  struct PhraseCase {
    const char16_t* text;
    std::vector<const char16_t*> words;
  };
  const PhraseCase cases[] = {
      {u"a a a b a a", {u"a", u"a"}},
      {u"web site web web site site", {u"web", u"site"}},
      {u"x y z x y z", {u"x", u"y", u"z"}},
      {u"x y z x y z", {u"z", u"x"}},
      {u"b a", {u"a", u"b"}},
      {u"one", {u"one"}},
      {u"A a a", {u"a", u"A"}},
  };
  // Gives each side its own search context over the same token store, so that the two see the same
  // tokens but share no other search state.
  const auto search = [&](const TokenStore::Ptr& store) {
    FTContext search;
    search.tokenStore = store;
    search.context = &context;
    return search;
  };
  for (const PhraseCase& c : cases) {
    SCOPED_TRACE(utf8(c.text));
    const TextTokenizer text(c.text);
    // No node is needed: the tokenizer ignores the node it is given and reads its own text.
    const TokenStore::Ptr store(new DefaultTokenStore(Node::Ptr(), &text, &context));
    FTContext byPosition = search(store);
    FTPhraseMatches phrase(nullptr);
    // The words are added in phrase order, and drain() compares the query positions that follow
    // from it.
    for (const char16_t* word : c.words) phrase.addWord(word, StaticContext::FT_CASE_INSENSITIVE, &byPosition);
    FTContext byCombination = search(store);
    auto words = std::make_unique<FTConjunctionMatches>(nullptr);
    for (const char16_t* word : c.words)
      words->addMatches(
          std::make_unique<FTStringSearchMatches>(nullptr, word, StaticContext::FT_CASE_INSENSITIVE, &byCombination));
    auto ordered = std::make_unique<FTOrderMatches>(nullptr, std::move(words));
    FTDistanceExactlyMatches adjacent(nullptr, 0, FTOption::WORDS, std::move(ordered));
    EXPECT_EQ(drain(phrase, &context), drain(adjacent, &context));
  }
}

// The distance counts the words between two tokens in either direction. From position 4, a token
// at 0 is 4 - 0 - 1 = 3 words away and one at 6 is 1 away. The same position gives -1, so the
// result has to be signed: in unsigned 32-bit arithmetic it would wrap to 4294967295 and look like
// a large distance.
TEST_F(MatchStreamsTest, WordDistancesAreSigned) {
  StringMatch a;
  StringMatch b;
  a.tokenInfo.position = 4;
  for (const auto& [position, words] : {std::pair<std::uint32_t, std::int64_t>{5, 0}, {6, 1}, {4, -1}, {0, 3}}) {
    b.tokenInfo.position = position;
    EXPECT_EQ(FTDistanceMatches::distance(a, b, FTOption::WORDS), words) << position;
  }
}

}  // namespace
}  // namespace vt
