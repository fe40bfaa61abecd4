// The string value and codepoint functions: fn:string, fn:string-length,
// fn:substring, fn:concat, fn:codepoints-to-string, fn:string-to-codepoints
// and fn:normalize-space, called by name.
#include <vantor/items/Node.hpp>

#include "functions/FunctionTest.hpp"
#include "support/TestItems.hpp"

#include <functional>
#include <string>
#include <vector>

namespace {

/// One call per row: the arguments are made by the builder, the result is
/// compared as texts.
struct Case {
  const char* label;
  // Deferred so that the nodes are built by the fixture's own builder while the row runs, not when
  // the table is written.
  std::function<std::vector<ASTNode*>(vt::TreeBuilder&)> args;
  // An empty list stands for the empty sequence, while a list holding "" stands for one
  // zero-length string. Several functions here differ in just that.
  std::vector<std::string> expected;
};

class StringFunctionsTest : public vt::FunctionTest {
protected:
  void run(const char* name, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + ": " + c.label);
      EXPECT_EQ(evalCall(name, c.args(build)), c.expected);
    }
  }
  // Gives the raw UTF-16 units instead of UTF-8 text, because a lone surrogate has no valid UTF-8
  // form to compare with.
  std::u16string unitsOf(const char* name, const std::vector<ASTNode*>& args) { return evalOne(name, args); }
};

using Args = std::vector<ASTNode*>;
using B = vt::TreeBuilder;

TEST_F(StringFunctionsTest, StringGivesTheStringValue) {
  run("string", {
      {"empty", [](B& b) { return Args{b.sequence()}; }, {""}},
      {"decimal", [](B& b) { return Args{b.decimal("1.50")}; }, {"1.5"}},
      {"untyped", [](B& b) { return Args{b.literal("untypedAtomic", "u")}; }, {"u"}},
  });
  const Node::Ptr node(new vt::TestNode(Node::element_string, 1));
  EXPECT_EQ(evalCall("string", {build.items({node})}), Texts{"node1"});
  // A function item has no string value, so asking for one must raise an error rather than give
  // some text.
  EXPECT_EQ(vt::errorCode([&] {
              evalCall("string", {build.items({Item::Ptr(new vt::SignatureOnlyFunction(nullptr))})});
            }),
            "FOTY0014");

  // Called without arguments, the function falls back to the context item. The item is set first
  // and then replaced by a null pointer, which makes it absent and turns the same call into an
  // error.
  dynamic->setContextItem(str(u"context"));
  EXPECT_EQ(evalCall("string"), Texts{"context"});
  dynamic->setContextItem(Item::Ptr());
  EXPECT_EQ(vt::errorCode([&] { evalCall("string"); }), "XPDY0002");
}

TEST_F(StringFunctionsTest, StringLengthCountsSurrogatePairsOnce) {
  // The four bytes F0 9F 98 80 are one character that takes two UTF-16 units, so counting units
  // would give 2 and 4 in the last rows. The literal is split before "b" because b is a hex digit
  // and would be read as part of the \x80 escape.
  run("string-length", {
      {"empty", [](B& b) { return Args{b.sequence()}; }, {"0"}},
      {"zero-length", [](B& b) { return Args{b.string("")}; }, {"0"}},
      {"ascii", [](B& b) { return Args{b.string("abc")}; }, {"3"}},
      {"one pair", [](B& b) { return Args{b.string("\xF0\x9F\x98\x80")}; }, {"1"}},
      {"pair inside", [](B& b) { return Args{b.string("a\xF0\x9F\x98\x80" "b")}; }, {"3"}},
  });
  // A lone surrogate is a character of its own, also at the very end.
  EXPECT_EQ(evalCall("string-length", {units(u"ab\xD83D")}), Texts{"3"});
  // Low before high is the wrong order for a pair, so both units count separately.
  EXPECT_EQ(evalCall("string-length", {units(u"\xDE00\xD83D")}), Texts{"2"});

  // The string value drops the trailing zero, so the length is that of "12.5", which is 4.
  dynamic->setContextItem(value("decimal", u"12.50"));
  EXPECT_EQ(evalCall("string-length"), Texts{"4"});
}

TEST_F(StringFunctionsTest, SubstringSelectsRoundedCharacterPositions) {
  // A position p is kept when round(start) <= p < round(start) + round(length). For 1.5 and 2.6
  // that is 2 <= p < 5, giving "234"; for -3 and 5 it is p < 2, leaving only "1". With -INF and
  // INF the sum is NaN, no comparison holds and nothing is selected; without a length there is no
  // upper bound, so -INF selects everything.
  run("substring", {
      {"rounded", [](B& b) { return Args{b.string("12345"), b.dbl("1.5"), b.dbl("2.6")}; }, {"234"}},
      {"from zero", [](B& b) { return Args{b.string("12345"), b.integer("0"), b.integer("3")}; }, {"12"}},
      {"negative length", [](B& b) { return Args{b.string("12345"), b.integer("5"), b.integer("-3")}; }, {""}},
      {"before the start", [](B& b) { return Args{b.string("12345"), b.integer("-3"), b.integer("5")}; }, {"1"}},
      {"NaN start", [](B& b) { return Args{b.string("12345"), b.dbl("NaN"), b.integer("3")}; }, {""}},
      {"infinite", [](B& b) { return Args{b.string("12345"), b.integer("-42"), b.dbl("INF")}; }, {"12345"}},
      {"-INF start", [](B& b) { return Args{b.string("12345"), b.dbl("-INF"), b.dbl("INF")}; }, {""}},
      {"to the end", [](B& b) { return Args{b.string("motor car"), b.integer("6")}; }, {" car"}},
      {"to the end from before the start", [](B& b) { return Args{b.string("query"), b.integer("-2")}; }, {"query"}},
      {"to the end from zero", [](B& b) { return Args{b.string("query"), b.dbl("0.4")}; }, {"query"}},
      {"to the end from -INF", [](B& b) { return Args{b.string("query"), b.dbl("-INF")}; }, {"query"}},
      {"to the end from NaN", [](B& b) { return Args{b.string("query"), b.dbl("NaN")}; }, {""}},
      {"empty source", [](B& b) { return Args{b.sequence(), b.integer("1")}; }, {""}},
      {"a pair is one",
       [](B& b) { return Args{b.string("a\xF0\x9F\x98\x80" "b"), b.integer("2"), b.integer("1")}; },
       {"\xF0\x9F\x98\x80"}},
      {"after a pair", [](B& b) { return Args{b.string("a\xF0\x9F\x98\x80" "b"), b.integer("3")}; }, {"b"}},
  });
  // A trailing high surrogate is one character and nothing past it is read.
  EXPECT_EQ(unitsOf("substring", {units(u"ab\xD83D"), build.integer("3")}), u"\xD83D");
  // The end, 2 + 5, lies past the three characters, so the selection has to stop at the last unit.
  EXPECT_EQ(unitsOf("substring", {units(u"ab\xD83D"), build.integer("2"), build.integer("5")}), u"b\xD83D");
}

TEST_F(StringFunctionsTest, ConcatJoinsTheStringValuesOfItsArguments) {
  // Empty arguments add nothing and no separator is put in: the spaces in "1000 u false" come from
  // the untyped value " u ".
  run("concat", {
      {"with empty", [](B& b) { return Args{b.string("a"), b.sequence(), b.integer("1")}; }, {"a1"}},
      {"all empty", [](B& b) { return Args{b.sequence(), b.sequence()}; }, {""}},
      {"typed", [](B& b) { return Args{b.dbl("1e3"), b.literal("untypedAtomic", " u "), b.boolean(false)}; },
       {"1000 u false"}},
  });
}

TEST_F(StringFunctionsTest, CodepointsToStringBuildsXMLCharactersOnly) {
  EXPECT_EQ(evalCall("codepoints-to-string", {integers({"65", "66"})}), Texts{"AB"});
  EXPECT_EQ(evalCall("codepoints-to-string", {build.sequence()}), Texts{""});
  // 128512 is 0x1F600. Less 0x10000 it is 0xF600, whose upper ten bits 0x3D give D83D and whose
  // lower ten bits 0x200 give DE00.
  EXPECT_EQ(unitsOf("codepoints-to-string", {integers({"128512"})}), u"\xD83D\xDE00");
  // These are the edges of the ranges XML allows: the last value before the surrogates and the
  // first after them, FFFD, and 10FFFF, which becomes the last possible pair.
  EXPECT_EQ(unitsOf("codepoints-to-string", {integers({"9", "10", "13", "32", "55295", "57344", "65533", "1114111"})}),
            u"\t\n\r \xD7FF\xE000\xFFFD\xDBFF\xDFFF");

  // Both failures carry the same error code, so only the full reason shows which check refused the
  // input.
  const std::string notLegal = "Codepoint not legal [err:FOCH0001]";
  const std::string invalid = "String contains an invalid XML character [err:FOCH0001]";
  const struct {
    std::vector<const char*> codepoints;
    // Refers to one of the two strings above, which must stay alive as long as the table.
    const std::string& reason;
  } errors[] = {
      {{"0"}, notLegal},
      {{"-1"}, notLegal},
      {{"65534"}, invalid},
      {{"56320"}, invalid},
      {{"55296"}, invalid},
      {{"1114112"}, invalid},
      {{"8"}, invalid},
      // Surrogate code points never pair up into a character.
      {{"55296", "56320"}, invalid},
      {{"56319", "57343"}, invalid},
      // Each code point is checked for range as it comes; the other characters at the end.
      {{"65534", "0"}, notLegal},
      {{"55296", "0"}, invalid},
  };
  for (const auto& e : errors) {
    SCOPED_TRACE(e.codepoints.front());
    build.at(3, 14);
    ASTNode* argument = integers(e.codepoints);
    const vt::RaisedError error = vt::raised([&] { evalCall("codepoints-to-string", {argument}); });
    EXPECT_EQ(error.reason, e.reason);
    EXPECT_EQ(error.type, "XPath2ErrorException");
    EXPECT_EQ(error.line, 3u);
    EXPECT_EQ(error.column, 14u);
  }
}

TEST_F(StringFunctionsTest, StringToCodepointsGivesOneNumberPerCharacter) {
  run("string-to-codepoints", {
      {"empty", [](B& b) { return Args{b.sequence()}; }, {}},
      {"zero-length", [](B& b) { return Args{b.string("")}; }, {}},
      {"pair", [](B& b) { return Args{b.string("a\xF0\x9F\x98\x80")}; }, {"97", "128512"}},
  });
  // The unpaired unit D83D comes out as its own number, 55357. The extra parentheses keep the
  // macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(evalCall("string-to-codepoints", {units(u"a\xD83D")}), (Texts{"97", "55357"}));
}

TEST_F(StringFunctionsTest, NormalizeSpaceCollapsesTheFourWhitespaceCharacters) {
  // Runs inside the text shrink to one space and runs at the ends vanish, so space, tab and
  // newline between a and b become a single space. The no-break space is not whitespace here, so
  // it and the ordinary space beside it both remain.
  run("normalize-space", {
      {"mixed", [](B& b) { return Args{b.string("  a \t\nb\r  ")}; }, {"a b"}},
      {"only spaces", [](B& b) { return Args{b.string("   ")}; }, {""}},
      {"no-break space stays", [](B& b) { return Args{b.string("a\xC2\xA0 b")}; }, {"a\xC2\xA0 b"}},
      {"empty", [](B& b) { return Args{b.sequence()}; }, {""}},
  });
  dynamic->setContextItem(str(u" c  d "));
  EXPECT_EQ(evalCall("normalize-space"), Texts{"c d"});
}

}  // namespace
