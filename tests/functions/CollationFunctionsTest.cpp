// fn:compare, fn:contains, fn:starts-with and fn:ends-with under the
// codepoint collation, collations of the application, and unknown ones.
#include <vantor/context/CollationHelper.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/BoolResult.hpp>

#include "functions/LibraryFunctionTest.hpp"

#include <xercesc/util/XMLString.hpp>

#include <string>

namespace {

using vt::Args;
using vt::B;

/// Compares the texts left when `skip` units are dropped and ASCII letters
/// are folded to lower case; the name is "urn:test:" and the label.
class TestCollation : public CollationHelper {
public:
  TestCollation(const char16_t* name, bool foldCase, XMLCh skip) : name_(name), foldCase_(foldCase), skip_(skip) {}
  const XMLCh* getCollationName() const override { return name_.c_str(); }
  // Compares the keys unit by unit, so the result depends on the units left after dropping and
  // folding. "A" and "a" are equal when folding is on, and "a-b" equals "ab" when the hyphen is
  // skipped.
  int compare(const XMLCh* a, const XMLCh* b) const override {
    const std::u16string x = key(a), y = key(b);
    return x < y ? -1 : x == y ? 0 : 1;
  }

private:
  // A null text gives the same key as a zero-length one.
  std::u16string key(const XMLCh* text) const {
    std::u16string out;
    for (; text != nullptr && *text != 0; ++text) {
      // A skip unit of 0 drops nothing, because the loop ends at the first 0 before this
      // comparison is made.
      if (*text == skip_) continue;
      // Upper and lower case ASCII letters are 32 apart: 'A' is 65 and becomes 97, 'a'. The sum is
      // an int, so it is converted back to a single unit before it is appended.
      out += foldCase_ && *text >= u'A' && *text <= u'Z' ? XMLCh(*text + 32) : *text;
    }
    return out;
  }
  // The helper owns its name, so the pointer from getCollationName() stays valid as long as the
  // helper does.
  std::u16string name_;
  bool foldCase_;
  XMLCh skip_;
};

// Registers both test collations with the context before a test body runs. The helpers are
// members, already constructed when the constructor body takes their addresses.
class CollationFunctionsTest : public vt::LibraryFunctionTest {
protected:
  CollationFunctionsTest() {
    for (TestCollation* helper : {&caseless_, &hyphenless_})
      context.addCollation(context.getMemoryManager()->createCollation(helper));
  }

  TestCollation caseless_{u"urn:test:caseless", true, 0};
  TestCollation hyphenless_{u"urn:test:hyphenless", false, u'-'};
};

// Builds the collation argument of a call. It is a function rather than a shared node because each
// case makes its arguments with the builder it is handed.
ASTNode* caseless(B& b) {
  return b.string("urn:test:caseless");
}
ASTNode* hyphenless(B& b) {
  return b.string("urn:test:hyphenless");
}
// Names a collation that the fixture does not register, for the cases that expect FOCH0002.
ASTNode* unknown(B& b) {
  return b.string("urn:test:no-such-collation");
}

// The codepoint order compares units, so "A" (65) sorts before "a" (97). An empty operand gives an
// empty result before the collation is looked up, which is why the unknown collation goes
// unnoticed there but fails as soon as both operands are present.
TEST_F(CollationFunctionsTest, CompareOrdersUnderTheCollation) {
  run("compare", {
      {"before", [](B& b) { return Args{b.string("a"), b.string("b")}; }, {"-1"}},
      {"after", [](B& b) { return Args{b.string("b"), b.string("a")}; }, {"1"}},
      {"equal", [](B& b) { return Args{b.string("a"), b.string("a")}; }, {"0"}},
      {"units, not letters", [](B& b) { return Args{b.string("A"), b.string("a")}; }, {"-1"}},
      {"empty second", [](B& b) { return Args{b.string("a"), b.sequence()}; }, {}},
      {"empty skips the collation", [](B& b) { return Args{b.sequence(), b.string("a"), unknown(b)}; }, {}},
      {"caseless", [](B& b) { return Args{b.string("A"), b.string("a"), caseless(b)}; }, {"0"}},
      {"unknown", [](B& b) { return Args{b.string("a"), b.string("a"), unknown(b)}; }, {}, "FOCH0002"},
  });
}

// An empty sequence counts as a zero-length string here, and a zero-length part is found in every
// text, even in another zero-length one. This differs from compare, where an empty operand makes
// the result empty.
TEST_F(CollationFunctionsTest, CodepointMatchesByUnits) {
  run("contains", {
      {"inside", [](B& b) { return Args{b.string("abcd"), b.string("bc")}; }, {"true"}},
      {"case differs", [](B& b) { return Args{b.string("abcd"), b.string("BC")}; }, {"false"}},
      {"zero-length part", [](B& b) { return Args{b.string("abc"), b.string("")}; }, {"true"}},
      {"both empty", [](B& b) { return Args{b.sequence(), b.sequence()}; }, {"true"}},
      {"both zero-length", [](B& b) { return Args{b.string(""), b.string("")}; }, {"true"}},
      {"in nothing", [](B& b) { return Args{b.string(""), b.string("a")}; }, {"false"}},
  });
  run("starts-with", {
      {"prefix", [](B& b) { return Args{b.string("abc"), b.string("ab")}; }, {"true"}},
      {"longer than the text", [](B& b) { return Args{b.string("ab"), b.string("abc")}; }, {"false"}},
      {"empty text", [](B& b) { return Args{b.sequence(), b.string("a")}; }, {"false"}},
  });
  // In "abcb" the part "bc" does occur, but the last two units are "cb", so finding the part
  // somewhere is not enough.
  run("ends-with", {
      {"suffix", [](B& b) { return Args{b.string("abc"), b.string("bc")}; }, {"true"}},
      {"longer than the text", [](B& b) { return Args{b.string("bc"), b.string("abc")}; }, {"false"}},
      {"not at the end", [](B& b) { return Args{b.string("abcb"), b.string("bc")}; }, {"false"}},
  });
}

// A zero-length part or an empty text would settle the answer without comparing anything. The
// collation still has to be resolved first, unlike in compare, where an empty operand wins over
// the unknown name.
TEST_F(CollationFunctionsTest, UnknownCollationFailsEvenForEmptyStrings) {
  for (const char* qname : {"contains", "starts-with", "ends-with"}) {
    run(qname, {
        {"zero-length part", [](B& b) { return Args{b.string("abc"), b.string(""), unknown(b)}; }, {}, "FOCH0002"},
        {"empty text", [](B& b) { return Args{b.sequence(), b.string("a"), unknown(b)}; }, {}, "FOCH0002"},
    });
  }
}

// Under such a collation a matching stretch can differ in length from the part sought: "a-b" in
// "xa-by" has three units and equals "ab" when hyphens are skipped. Trying only stretches as long
// as the part would miss it.
TEST_F(CollationFunctionsTest, OtherCollationsMatchWholeStretches) {
  // In the last case a character outside the basic plane, two UTF-16 units, precedes the letter
  // that is folded. Its literals are split before "B" and "b" because those are hexadecimal digits
  // and would otherwise be read as part of the preceding escape.
  run("contains", {
      {"caseless", [](B& b) { return Args{b.string("xABCy"), b.string("bc"), caseless(b)}; }, {"true"}},
      {"caseless miss", [](B& b) { return Args{b.string("xABCy"), b.string("bd"), caseless(b)}; }, {"false"}},
      {"stretch longer than the part",
       [](B& b) { return Args{b.string("xa-by"), b.string("ab"), hyphenless(b)}; }, {"true"}},
      {"pair kept whole",
       [](B& b) { return Args{b.string("a\xF0\x9F\x98\x80" "B"), b.string("\xF0\x9F\x98\x80" "b"), caseless(b)}; },
       {"true"}},
  });
  // The prefix that matches "ab" is "a-b", three units long. For "acb" no prefix works: "a", "ac"
  // and "acb" all differ from "ab".
  run("starts-with", {
      {"caseless", [](B& b) { return Args{b.string("ABC"), b.string("ab"), caseless(b)}; }, {"true"}},
      {"longer prefix", [](B& b) { return Args{b.string("a-bc"), b.string("ab"), hyphenless(b)}; }, {"true"}},
      {"miss", [](B& b) { return Args{b.string("acb"), b.string("ab"), hyphenless(b)}; }, {"false"}},
  });
  // The same from the other end: the suffix "a-b" of "xa-b" equals "ab", while each non-empty
  // suffix of "xab-c" ends in "c".
  run("ends-with", {
      {"caseless", [](B& b) { return Args{b.string("ABC"), b.string("bc"), caseless(b)}; }, {"true"}},
      {"longer suffix", [](B& b) { return Args{b.string("xa-b"), b.string("ab"), hyphenless(b)}; }, {"true"}},
      {"miss", [](B& b) { return Args{b.string("xab-c"), b.string("ab"), hyphenless(b)}; }, {"false"}},
  });
}

// "ABA" neither contains, starts with nor ends with "a" by codepoints, so a true result shows that
// the two-argument form took the default collation. For compare, the codepoint answer would be -1
// instead of 0.
TEST_F(CollationFunctionsTest, TwoArgumentsUseTheDefaultCollation) {
  context.setDefaultCollation(u"urn:test:caseless");
  for (const char* qname : {"contains", "starts-with", "ends-with"})
    run(qname, {{"caseless", [](B& b) { return Args{b.string("ABA"), b.string("a")}; }, {"true"}}});
  run("compare", {{"caseless", [](B& b) { return Args{b.string("ABA"), b.string("aba")}; }, {"0"}}});
}

// Asks the compiled call for its truth value directly, without fetching a boolean item from a
// result, and checks that its static type is still xs:boolean.
TEST_F(CollationFunctionsTest, MatchesAnswerWithoutAnItem) {
  const ASTNode* node = compiled("contains", {build.string("abc"), build.string("b")});
  EXPECT_EQ(node->boolResult(dynamic.get()), BoolResult::True);
  EXPECT_EQ(typeText(node), "xs:boolean");
}

}  // namespace
