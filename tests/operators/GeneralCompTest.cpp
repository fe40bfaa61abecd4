// General comparisons: existential results, the conversions of untyped
// values, XPath 1.0 compatibility, the collation fixed at resolution, and how
// far each operand is read.
#include <vantor/operators/GeneralComp.hpp>
#include <vantor/runtime/ResultImpl.hpp>

#include "OperatorTest.hpp"

#include <memory>
#include <string>

namespace vt {
namespace {

/// Yields its items one by one, counting the pulls that deliver one.
class PullCounter : public ResultImpl {
public:
  // Copies the items, so the result stays valid after the caller's vector is gone. The counter is
  // only borrowed and has to outlive every pull.
  PullCounter(const std::vector<Item::Ptr>& items, int* pulls) : ResultImpl(nullptr), items_(items), pulls_(pulls) {}
  Item::Ptr next(DynamicContext*) override {
    // The end is reported before the counter moves, so running into it costs nothing: an operand
    // of three items read to its end counts 3, not 4, however often it is asked again.
    if (next_ == items_.size()) return Item::Ptr();
    ++*pulls_;
    return items_[next_++];
  }

private:
  std::vector<Item::Ptr> items_;
  std::size_t next_ = 0;
  int* pulls_;
};

class GeneralCompTest : public OperatorTest {
protected:
  // An operator by its XQuery spelling, unresolved, so that a test can still change the static
  // context before compiling it.
  GeneralComp* general(const std::string& name, ASTNode* a, ASTNode* b) {
    const char* names[] = {"=", "!=", "<", "<=", ">", ">="};
    // The index in `names` is cast straight to the enumeration, so the array must keep the order
    // of ComparisonOperation. "<" sits at index 2 and has to come out as LESS_THAN, which a test
    // below checks.
    for (int i = 0; i < 6; ++i) {
      if (name == names[i]) return op<GeneralComp>({a, b}, GeneralComp::ComparisonOperation(i));
    }
    // Nobody tests for this null, so the case tables must spell one of the six operators exactly.
    return nullptr;
  }

  /// The items of "type:text" words separated by blanks ("" for none); a
  /// type u stands for xs:untypedAtomic, as schema-less nodes atomize.
  std::vector<Item::Ptr> values(const std::string& words) {
    std::vector<Item::Ptr> out;
    std::size_t start = 0;
    // An empty string never enters the loop, which is how "" becomes the empty sequence.
    while (start < words.size()) {
      std::size_t end = words.find(' ', start);
      // The last word has no blank after it. Taking the size as its end makes the next start one
      // past the size, which ends the loop; npos + 1 would wrap to 0 and begin again.
      if (end == std::string::npos) end = words.size();
      const std::string word = words.substr(start, end - start);
      const std::size_t colon = word.find(':');
      // Only the first colon splits, so the text may hold further colons, but never a blank.
      const std::string type = word.substr(0, colon), text = word.substr(colon + 1);
      if (type == "u") {
        // Widens char by char, which is right for ASCII text only.
        out.push_back(factory()->createUntypedAtomic(std::u16string(text.begin(), text.end()).c_str(), dynamic.get()));
      } else {
        out.push_back(atom(type.c_str(), text.c_str()));
      }
      start = end + 1;
    }
    return out;
  }
  ASTNode* operand(const std::string& words) { return build.items(values(words)); }
  /// An operand whose pulls are counted in `*pulls` and whose evaluations in `*evaluations`.
  ASTNode* counted(const std::string& words, int* pulls, int* evaluations) {
    const std::vector<Item::Ptr> items = values(words);
    // The closure runs after this function has returned, so it holds its own copy of the items;
    // the two counters are held by address and must still exist then. An evaluation counts as soon
    // as a result is made, a pull only when an item is read from it, so the tests can tell the two
    // apart.
    return build.expression([items, pulls, evaluations](DynamicContext*) {
      ++*evaluations;
      return Result(new PullCounter(items, pulls));
    });
  }

  // Compiles inside the guarded call, so an error raised by compiling is reported like one raised
  // by evaluating. Hides the fixture's version of the same name and reads the boolean answer
  // instead of the items, so an empty result would show as "empty".
  std::string outcome(ASTNode* node) {
    return orError([&] { return answer(build.compile(node)); });
  }
};

// The operands are word lists for `values`; the result is the whole text `outcome` must give,
// errors included.
struct GeneralCase {
  const char* op;
  const char* first;
  const char* second;
  const char* result;
};

// The "error: " in front is put there by `orError`; the rest is the reason of the raised error.
const char kBadLexicalForm[] = "error: Invalid lexical value [err:FORG0001]";

const GeneralCase generalCases[] = {
    // Some pair compares true: never empty.
    {"=", "", "", "false"},
    {"=", "", "integer:1", "false"},
    {"=", "integer:1", "", "false"},
    {"!=", "", "", "false"},
    {"=", "integer:1 integer:2", "integer:2 integer:3", "true"},
    {"=", "integer:1 integer:2", "integer:3 integer:4", "false"},
    {"!=", "integer:1 integer:2", "integer:1 integer:2", "true"},
    {"!=", "integer:1 integer:1", "integer:1", "false"},
    {"=", "integer:1 integer:2 integer:3", "integer:3", "true"},
    {"<", "integer:5 integer:1", "integer:2", "true"},
    {"<=", "integer:5 integer:6", "integer:2 integer:4", "false"},
    {">", "integer:1 integer:2", "integer:0 integer:9", "true"},
    {">=", "integer:1", "integer:2 decimal:1.0", "true"},
    {"=", "string:a string:b", "string:b", "true"},
    {"=", "double:NaN", "double:NaN", "false"},
    {"!=", "double:NaN", "double:NaN", "true"},
    // The first pair that raises ends the comparison.
    {"=", "integer:1 string:a", "string:a", "error: Equality operator for given types not supported [err:XPTY0004]"},
    {"=", "string:1", "integer:1",
     "error: An attempt to compare a string type to a non string type has occurred [err:XPTY0004]"},
    // Untyped values take the type of what they meet: double against a
    // number (not the number's own type), string against untyped.
    {"=", "u:1.0", "integer:1", "true"},
    {"=", "integer:1", "u:1.0", "true"},
    {">", "u:1.5", "integer:1", "true"},
    {"=", "u:1.0", "u:1", "false"},
    {"=", "u:abc", "u:abc", "true"},
    {"<", "u:10", "u:9", "true"},
    {"=", "u:x", "integer:1", kBadLexicalForm},
    {"=", "integer:1", "u:x", kBadLexicalForm},
    {"=", "u:2000-01-01", "date:2000-01-01", "true"},
    {"=", "date:2000-01-01", "u:2000-01-01", "true"},
    {"=", "u:a", "string:a", "true"},
    {"=", "u:true", "boolean:true", "true"},
    {"=", "u:PT60M", "dayTimeDuration:PT1H", "true"},
    {"=", "u:abc", "date:2000-01-01", kBadLexicalForm},
    // Against a number of a derived type, still a double; against any
    // string, a string (never an invalid NCName); against another derived
    // type, a value of that very type.
    {"=", "u:1.5", "short:1", "false"},
    {"=", "u:ab", "NCName:ab", "true"},
    {"=", "u:1a", "NCName:ab", "false"},
    {"!=", "NCName:ab", "u:1a", "true"},
    {"=", "u:P1D", "dayTimeDuration:PT24H", "true"},
};

TEST_F(GeneralCompTest, ExistentialResultsAndUntypedConversions) {
  for (const GeneralCase& c : generalCases) {
    // Names the failing row, as in "(integer:1) = (integer:2)", since all rows share one
    // expectation.
    SCOPED_TRACE(std::string("(") + c.first + ") " + c.op + " (" + c.second + ")");
    EXPECT_EQ(outcome(general(c.op, operand(c.first), operand(c.second))), c.result);
  }
}

// Each row separates the two readings. "10" < 9 is false as doubles, 10 against 9, but would be
// true as strings. true = 1 holds because true converts to 1. Untyped 1 against "1.0" has no
// number in the pair, so the strings differ.
const GeneralCase compatibilityCases[] = {
    // A number on either side makes the pair a comparison of doubles.
    {"=", "string:1", "integer:1", "true"},     {"=", "integer:1", "string:1.0", "true"},
    {"=", "boolean:true", "integer:1", "true"}, {"<", "string:10", "integer:9", "false"},
    {"=", "u:1", "string:1.0", "false"},        {"=", "string:x", "integer:1", kBadLexicalForm},
    {"=", "string:a", "string:A", "false"},
};

TEST_F(GeneralCompTest, XPath1CompatibilityModeComparesNumbersAsDoubles) {
  // Has to be set before `outcome` compiles the node, because resolution is when the node takes
  // the mode over.
  context.setXPath1CompatibilityMode(true);
  for (const GeneralCase& c : compatibilityCases) {
    SCOPED_TRACE(std::string("(") + c.first + ") " + c.op + " (" + c.second + ")");
    GeneralComp* node = general(c.op, operand(c.first), operand(c.second));
    EXPECT_EQ(outcome(node), c.result);
    // Readable only after `outcome`, which has resolved this same node.
    EXPECT_TRUE(node->getXPath1CompatibilityMode());
  }
  context.setXPath1CompatibilityMode(false);
  // The mode is the one in force at resolution.
  EXPECT_EQ(outcome(general("=", operand("boolean:true"), operand("integer:1"))),
            "error: Equality operator for given types not supported [err:XPTY0004]");
}

TEST_F(GeneralCompTest, TheSecondOperandIsReadOnceAndTheFirstOnlyAsFarAsNeeded) {
  int firstPulls = 0, firstEvaluations = 0, secondPulls = 0, secondEvaluations = 0;
  ASTNode* node =
      build.compile(general("=", counted("integer:1 integer:2 integer:3 integer:4", &firstPulls, &firstEvaluations),
                            counted("integer:7 integer:3 integer:5", &secondPulls, &secondEvaluations)));
  EXPECT_EQ(answer(node), "true");
  // 1 meets all of the second operand; 2 and then 3 meet the cached items.
  EXPECT_EQ(firstPulls, 3);
  // Reading the operand afresh for each first item would take 3 pulls for 1, 3 for 2 and 2 for 3,
  // that is 8.
  EXPECT_EQ(secondPulls, 3);
  EXPECT_EQ(firstEvaluations, 1);
  EXPECT_EQ(secondEvaluations, 1);

  // An early match stops both.
  firstPulls = secondPulls = 0;
  // Only the pull counters start again from 0; the evaluation counters run on and are not checked
  // from here.
  ASTNode* early = build.compile(general("=", counted("integer:1 integer:2", &firstPulls, &firstEvaluations),
                                         counted("integer:1 integer:9", &secondPulls, &secondEvaluations)));
  EXPECT_EQ(answer(early), "true");
  EXPECT_EQ(firstPulls, 1);
  EXPECT_EQ(secondPulls, 1);

  // An empty first operand: the second is never pulled.
  secondPulls = 0;
  ASTNode* empty = build.compile(general("=", operand(""), counted("integer:1", &secondPulls, &secondEvaluations)));
  EXPECT_EQ(answer(empty), "false");
  // Says only that no item was read; whether a result was made for the operand is left open.
  EXPECT_EQ(secondPulls, 0);
}

TEST_F(GeneralCompTest, StringsUseTheDefaultCollationOfResolution) {
  // Registers the collation with the context under the URI that the next line makes the default.
  caseBlind();
  context.setDefaultCollation(u"urn:case-blind");
  GeneralComp* node = general("=", operand("string:A"), operand("string:a"));
  // Compiling fixes the collation in the node, so this must come before the default changes back.
  ASTNode* compiled = build.compile(node);
  EXPECT_EQ(utf8(node->getCollation()->getCollationName()), "urn:case-blind");
  context.setDefaultCollation(u"http://www.w3.org/2005/xpath-functions/collation/codepoint");
  // Still equal under the case-blind collation, though the default is now codepoint; the node
  // resolved afterwards finds 'A' and 'a' different.
  EXPECT_EQ(answer(compiled), "true");
  EXPECT_EQ(outcome(general("=", operand("string:A"), operand("string:a"))), "false");
}

TEST_F(GeneralCompTest, ResolutionAtomizesUnderUnorderedNodeSetOrdering) {
  // Starts as the opposite of the expected value, so a probe that is never resolved fails the
  // test.
  StaticContext::NodeSetOrdering seen = StaticContext::NODES_ORDERED;
  build.at(2, 8);
  GeneralComp* node = general("<", build.orderingProbe(&seen), build.integer("1"));
  // Resolves without typing, so the wrappers around the operands can be inspected. The rest reads
  // `node`, hence the assertion that stops here.
  ASSERT_EQ(build.resolve(node), node);
  EXPECT_EQ(seen, StaticContext::NODES_UNORDERED);
  // The operator changes the ordering for its operands only and must put it back for whatever is
  // resolved next.
  EXPECT_EQ(context.getNodeSetOrdering(), StaticContext::NODES_ORDERED);
  for (const ASTNode* operand : node->getArguments()) {
    EXPECT_TRUE(XQAtomize::isInstance(operand));
    EXPECT_EQ(operand->getLine(), 2u);
  }
  EXPECT_EQ(node->getOperation(), GeneralComp::LESS_THAN);
  EXPECT_EQ(utf8(node->getOperatorName()), "GeneralComparison");
}

TEST_F(GeneralCompTest, StaticTypeAndUpdatingOperands) {
  // Two empty operands still give exactly one boolean, so the type carries no "?".
  ASTNode* node = build.compile(general("=", operand(""), operand("")));
  EXPECT_EQ(typeText(node), "xs:boolean");
  GeneralComp* updating = general("=", build.integer("1"), build.updating());
  // Typed without being resolved, so no atomizing wrapper stands between and the operator's own
  // check raises the error.
  const RaisedError error = raised([&] { build.type(updating); });
  EXPECT_EQ(error.code, "XUST0001");
  EXPECT_EQ(error.operation, "GeneralComp::staticTyping");
}

TEST_F(GeneralCompTest, ComparingOnePairLeavesTheCallersValuesAlone) {
  const AnyAtomicType::Ptr untyped(
      static_cast<const AnyAtomicType*>(factory()->createUntypedAtomic(u"2", dynamic.get()).get()));
  const AnyAtomicType::Ptr two = atom("integer", "2");
  // The untyped "2" is compared as a double with the integer 2. The conversion must produce a new
  // value, since the caller still holds this one and finds it untyped below.
  EXPECT_TRUE(GeneralComp::compare(GeneralComp::EQUAL, untyped, two, nullptr, dynamic.get(), false, nullptr));
  EXPECT_EQ(utf8(untyped->getTypeName()), "untypedAtomic");
  const LocationInfo where(u"q.xq", 3, 3);
  const RaisedError error = raised([&] {
    // QNames have no order. The reason names 'lt', the value comparison behind "<", and the line
    // comes from the location passed in.
    GeneralComp::compare(GeneralComp::LESS_THAN, atom("QName", "a"), atom("QName", "b"), nullptr, dynamic.get(), false,
                         &where);
  });
  EXPECT_EQ(error.reason, "Unexpected data type in operator 'lt' [err:XPTY0004]");
  EXPECT_EQ(error.line, 3u);
}

}  // namespace
}  // namespace vt
