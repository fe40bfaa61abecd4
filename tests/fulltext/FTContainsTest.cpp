// The containment's scan of a selection's matches: anchored includes,
// excludes that apply, and the items of the searched sequence.
#include <vantor/context/ItemFactory.hpp>
#include <vantor/fulltext/FTAnd.hpp>
#include <vantor/fulltext/FTContains.hpp>
#include <vantor/fulltext/FTContent.hpp>
#include <vantor/fulltext/FTSelection.hpp>
#include <vantor/fulltext/FTWord.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>

#include "support/DocumentFixture.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vt {
namespace {

/// An occurrence at `position`, anchored to the node's first ('s'), last
/// ('e') or no token (' ').
struct Occurrence {
  std::uint32_t position;
  char anchor;
};

// Both lists may be empty. A match with no includes has nothing to anchor and one with no excludes
// has nothing to reject it, so `{{}, {}}` stands in whatever node is searched.
struct CannedMatch {
  std::vector<Occurrence> includes;
  std::vector<Occurrence> excludes;
};

// Turns each occurrence into a StringMatch of the same made-up word. The anchor letter sets at
// most one of the two flags: {0, 's'} gives position 0 with startToken true and endToken false,
// while ' ' leaves both false.
StringMatches matchesOf(const std::vector<Occurrence>& occurrences) {
  StringMatches out;
  for (const Occurrence& o : occurrences) {
    StringMatch match;
    match.tokenInfo.word = u"w";
    match.tokenInfo.position = o.position;
    match.startToken = o.anchor == 's';
    match.endToken = o.anchor == 'e';
    out.push_back(match);
  }
  return out;
}

// Plays back a fixed list as a match stream. The getters return references to members that next()
// overwrites, so a caller has to finish with one match before it asks for the following one.
class CannedMatches : public AllMatches {
public:
  explicit CannedMatches(std::vector<CannedMatch> matches) : AllMatches(nullptr), matches_(std::move(matches)) {}
  bool next(DynamicContext*) override {
    // The index does not move past the end, so further calls keep returning false.
    if (next_ >= matches_.size()) return false;
    includes_ = matchesOf(matches_[next_].includes);
    // The index advances only here, in the second read, so that includes and excludes come from
    // the same entry.
    excludes_ = matchesOf(matches_[next_++].excludes);
    return true;
  }
  const StringMatches& getStringIncludes() override { return includes_; }
  const StringMatches& getStringExcludes() override { return excludes_; }

private:
  std::vector<CannedMatch> matches_;
  std::size_t next_ = 0;
  StringMatches includes_;
  StringMatches excludes_;
};

/// A selection whose every node yields the same matches. It lives in the
/// arena, which runs no destructor, so the matches stay the test's.
class CannedSelection : public FTSelection {
public:
  // Only the pointer is kept. The vector has to outlive each execute() on this node.
  CannedSelection(const std::vector<CannedMatch>* matches, XPath2MemoryManager* mm)
    : FTSelection(WORD, mm), matches_(matches) {}
  FTSelection* staticResolution(StaticContext*) override { return this; }
  FTSelection* staticTypingImpl(StaticContext*) override { return this; }
  // The node is its own optimised form. The method is const but returns a mutable pointer, hence
  // the cast.
  FTSelection* optimize(FTContext*) const override { return const_cast<CannedSelection*>(this); }
  // Each execution gets its own copy of the list with the index at zero, so every searched node is
  // scanned from the first match.
  AllMatchesPtr execute(FTContext*) const override { return std::make_unique<CannedMatches>(*matches_); }

private:
  const std::vector<CannedMatch>* matches_;
};

// One row of the scan table: the label shown on failure, the matches the selection yields in
// order, and whether the containment should hold.
struct ScanCase {
  const char* what;
  std::vector<CannedMatch> matches;
  bool contains;
};

// The node holds three tokens: the first at position 0, the last at 2.
const ScanCase scanCases[] = {
    {"no match", {}, false},
    {"a match without includes or excludes", {{{}, {}}}, true},
    {"an include anchored at the start, standing there", {{{{0, 's'}}, {}}}, true},
    {"an include anchored at the start, standing later", {{{{1, 's'}}, {}}}, false},
    {"an include anchored at the end, standing there", {{{{2, 'e'}}, {}}}, true},
    {"an include anchored at the end, standing earlier", {{{{1, 'e'}}, {}}}, false},
    {"a rejected match is passed over for the next", {{{{1, 's'}}, {}}, {{{0, 's'}}, {}}}, true},
    {"an exclude without anchors always applies", {{{{0, ' '}}, {{5, ' '}}}}, false},
    {"an exclude anchored at the start applies only there", {{{{0, ' '}}, {{1, 's'}}}}, true},
    {"an exclude anchored at the start, standing there", {{{{0, ' '}}, {{0, 's'}}}}, false},
};

class FTContainsTest : public DocumentFixture {
protected:
  // Builds the containment directly in the context's memory manager and evaluates it at once,
  // without a resolution or optimisation pass. The selection keeps the address of `matches`, which
  // is enough because the evaluation ends before this method returns.
  bool contains(ASTNode* searched, const std::vector<CannedMatch>& matches) {
    XPath2MemoryManager* mm = context.getMemoryManager();
    FTContains* node = new (mm) FTContains(searched, new (mm) CannedSelection(&matches, mm), nullptr, mm);
    return node->boolResult(&context) == BoolResult::True;
  }
};

// A match stands when its anchored includes are where they claim to be and no exclude applies.
// With {1, 's'} followed by {0, 's'}, the first is rejected because position 1 is not the node's
// first token, and the scan goes on to the second, which is accepted.
TEST_F(FTContainsTest, AcceptsTheFirstMatchThatStands) {
  const Node::Ptr document = parse("<p>one two three</p>");
  for (const ScanCase& c : scanCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(contains(one(document), c.matches), c.contains);
  }
}

TEST_F(FTContainsTest, ItemsThatAreNoNodesAreRefusedWhenReached) {
  const Node::Ptr document = parse("<p>x</p>");
  const Item::Ptr number = context.getItemFactory()->createInteger(3, &context);
  // One match without conditions, so the outcome below depends only on the items and their order.
  const std::vector<CannedMatch> any{{{}, {}}};
  // The node comes first and matches, which settles the answer before the number behind it is
  // looked at. With the order reversed, the number is reached first and raises the error.
  EXPECT_TRUE(contains(bound({Item::Ptr(document), number}, StaticType(StaticType::ITEM_TYPE, 0, 2)), any));
  const RaisedError error = raised([&] {
    contains(bound({number, Item::Ptr(document)}, StaticType(StaticType::ITEM_TYPE, 0, 2)), any);
  });
  EXPECT_EQ(error.code, "XPTY0004");
  EXPECT_EQ(error.reason, "The argument to ftcontains contains non nodes [err:XPTY0004]");
  // With no item to search there is no error either, just false.
  EXPECT_FALSE(contains(bound({}, StaticType()), any));
}

TEST_F(FTContainsTest, EntireContentHoldsAlsoInATreeThatWasNotOptimised) {
  XPath2MemoryManager* mm = context.getMemoryManager();
  // Both words are required, in whatever order or distance; the content condition wrapped around
  // them has to reject the extra tokens.
  FTAnd* words = new (mm) FTAnd(new (mm) FTWord(u"a", StaticContext::FT_CASE_INSENSITIVE, mm),
                                new (mm) FTWord(u"b", StaticContext::FT_CASE_INSENSITIVE, mm), mm);
  FTContent* entire = new (mm) FTContent(FTContent::ENTIRE_CONTENT, mm);
  entire->setArgument(words);
  // Only "a b" is covered completely. The other texts each leave "c" uncovered in a different
  // place: after the words, before them, and between them.
  for (const auto& [text, expected] :
       {std::pair<const char*, bool>{"<p>a b</p>", true}, {"<p>a b c</p>", false}, {"<p>c a b</p>", false},
        {"<p>a c b</p>", false}}) {
    SCOPED_TRACE(text);
    // The same `entire` tree serves all four texts, so evaluating it must not leave state behind
    // that changes the next result.
    FTContains* node = new (mm) FTContains(one(parse(text)), entire, nullptr, mm);
    EXPECT_EQ(node->boolResult(&context) == BoolResult::True, expected);
  }
}

}  // namespace
}  // namespace vt
