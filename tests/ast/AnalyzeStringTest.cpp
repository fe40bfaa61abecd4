// xsl:analyze-string built by hand as the stylesheet reader builds it: the
// stretches and their focus, the groups, flag and pattern errors, nesting.
#include <vantor/ast/XQAnalyzeString.hpp>

#include <vantor/optimizer/ASTToXML.hpp>

#include "ExpressionTest.hpp"
#include "support/TreeParts.hpp"

#include <set>

namespace vt {
namespace {

// Evaluates hand-built analyze-string nodes and compares the texts they give. analyze makes the
// bare node, focus and groups make contents that print what a content can see of its stretch, and
// run chains building, compiling and evaluating for literal input. The builder and the static and
// dynamic contexts come from the base fixture, so the trees of one test share them. A tree has to
// go through compile before it is evaluated.
class AnalyzeStringTest : public ExpressionTest {
protected:
  XQAnalyzeString* analyze(ASTNode* input, const char* regex, const char* flags, ASTNode* match, ASTNode* nonMatch) {
    // A null flags pointer becomes a null operand, so the node is built without flags rather than
    // with an empty literal.
    XQAnalyzeString* node = new (build.mm()) XQAnalyzeString(
        input, build.string(regex), flags == nullptr ? nullptr : build.string(flags), match, nonMatch, build.mm());
    node->setLocationInfo(build.location());
    return node;
  }
  /// "<open><stretch>:<position>/<last><close>".
  ASTNode* focus(const char* open, const char* close) {
    // For the second of four stretches, with the text b and square brackets around it, this gives
    // "[b:2/4]".
    return build.call("concat", {build.string(open), build.contextItem(), build.string(":"), build.call("position"),
                                 build.string("/"), build.call("last"), build.string(close)});
  }
  /// regex-group(0) to regex-group(3), joined by "|".
  ASTNode* groups() {
    std::vector<ASTNode*> parts;
    for (const char* index : {"0", "1", "2", "3"}) {
      // The bar goes in before each index but the first, so four calls and three bars are joined.
      // A group without a value leaves nothing between its bars, as in "ab|ab|a|" for an empty
      // group 3.
      if (!parts.empty()) parts.push_back(build.string("|"));
      parts.push_back(build.call("regex-group", {build.integer(index)}));
    }
    return build.call("concat", parts);
  }
  Texts run(const char* input, const char* regex, const char* flags, ASTNode* match, ASTNode* nonMatch) {
    return eval(build.compile(analyze(build.string(input), regex, flags, match, nonMatch)));
  }
};

// Square brackets mark the matching content and round ones the other, so the texts also show which
// content ran. Both kinds are counted together: abcab splits at b into a, b, ca, b, hence
// positions 1 to 4 of 4.
TEST_F(AnalyzeStringTest, StretchesComeInOrderWithTheirPositions) {
  struct Case {
    const char* input;
    const char* regex;
    const char* flags;
    Texts stretches;
  };
  const Case cases[] = {
      {"abcab", "b", nullptr, {"(a:1/4)", "[b:2/4]", "(ca:3/4)", "[b:4/4]"}},
      // No leading or trailing stretch between matches at the ends.
      {"bab", "b", nullptr, {"[b:1/3]", "(a:2/3)", "[b:3/3]"}},
      {"xyz", "b", nullptr, {"(xyz:1/1)"}},
      {"aXa", "x", "ix", {"(a:1/3)", "[X:2/3]", "(a:3/3)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(run(c.input, c.regex, c.flags, focus("[", "]"), focus("(", ")")), c.stretches);
  }
}

TEST_F(AnalyzeStringTest, AnEmptyInputEvaluatesNeitherContent) {
  // Either content would raise an error if it ran, so an empty result shows that a zero-length
  // input has no stretch at all, not one empty stretch.
  EXPECT_TRUE(run("", "b", nullptr, build.throwing(), build.throwing()).empty());
}

TEST_F(AnalyzeStringTest, TheStretchIsAStringContextItem) {
  EXPECT_EQ(
      evalTyped(build.compile(analyze(build.string("ab"), "b", nullptr, build.contextItem(), build.contextItem()))),
      (Texts{"string:a", "string:b"}));
}

TEST_F(AnalyzeStringTest, GroupsOfTheMatchAndNoneBetweenMatches) {
  // Group 2 takes no part when (a) matches; a group past the last is none too.
  EXPECT_EQ(run("ab", "(a)|(b)", nullptr, groups(), groups()), (Texts{"a|a||", "b||b|"}));
  // The text x lies between matches and prints three bare bars. In the match ab, group 0 and group
  // 1 are both ab, group 2 is a, and group 3 does not exist.
  EXPECT_EQ(run("xab", "((a)b)", nullptr, groups(), groups()), (Texts{"|||", "ab|ab|a|"}));
}

TEST_F(AnalyzeStringTest, NestedAnalysesSeeTheirOwnGroups) {
  // The inner one splits the outer group 2; afterwards the outer groups are back.
  ASTNode* inner = analyze(build.call("regex-group", {build.integer("2")}), "(b)", nullptr,
                           build.call("regex-group", {build.integer("1")}), build.sequence());
  ASTNode* outerMatch = build.sequence({inner, build.call("regex-group", {build.integer("1")})});
  EXPECT_EQ(run("aabb", "(a+)(b+)", nullptr, outerMatch, build.sequence()), (Texts{"b", "b", "aa"}));
}

TEST_F(AnalyzeStringTest, BadPatternsAndFlagsFailWhenFirstRead) {
  struct Case {
    const char* input;
    const char* regex;
    const char* flags;
    // Null where the wording is left open; the row is then checked by its error code alone.
    const char* reason;
  };
  // The second row repeats the first with an empty input: the pattern is refused even when there
  // is nothing to split.
  const Case cases[] = {
      {"x", "a*", nullptr, "The pattern matches the zero-length string [err:XTDE1150]"},
      {"", "a*", nullptr, "The pattern matches the zero-length string [err:XTDE1150]"},
      {"x", "a", "g", "Invalid regular expression flags [err:XTDE1145]."},
      {"x", "(", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.regex);
    ASTNode* node =
        build.compile(analyze(build.string(c.input), c.regex, c.flags, build.contextItem(), build.contextItem()));
    // Created outside the lambda, because building the result must not raise yet; the error has to
    // come from the first call of next.
    Result result = node->createResult(dynamic.get(), 0);
    const RaisedError error = raised([&] { result->next(dynamic.get()); });
    EXPECT_EQ(error.operation, "AnalyzeStringResult::next");
    if (c.reason != nullptr)
      EXPECT_EQ(error.reason, c.reason);
    else
      EXPECT_EQ(error.code, "XTDE1140");
  }
}

TEST_F(AnalyzeStringTest, ACopyRunsAlikeAndSharesNoNode) {
  ASTNode* source = build.compile(analyze(build.string("abcab"), "b", "i", focus("[", "]"), focus("(", ")")));
  ASTNode* copy = source->copy(&context);
  const std::set<const void*> sourceParts = treeParts(source);
  // Parts are compared by address, so a node hanging in both trees would be found here.
  for (const void* part : treeParts(copy)) EXPECT_EQ(sourceParts.count(part), 0u);
  ASTToXML writer;
  // Equal printed trees show the same structure, and the evaluation after it the same behaviour.
  EXPECT_EQ(writer.print(copy, dynamic.get()), writer.print(source, dynamic.get()));
  EXPECT_EQ(eval(copy), eval(source));
  copy->release();
}

TEST_F(AnalyzeStringTest, TheTypeIsBothContentsAnyNumberOfTimes) {
  ASTNode* node = build.compile(analyze(build.string("ab"), "b", nullptr, build.integer("1"), build.string("s")));
  const StaticType& type = node->getStaticAnalysis().getStaticType();
  EXPECT_TRUE(type.containsType(StaticType::DECIMAL_TYPE));
  EXPECT_TRUE(type.containsType(StaticType::STRING_TYPE));
  // The lower bound is zero because an empty input runs neither content, and the upper one is open
  // because the number of stretches depends on the input.
  EXPECT_EQ(type.getMin(), 0u);
  EXPECT_EQ(type.getMax(), StaticType::UNLIMITED);
}

}  // namespace
}  // namespace vt
