// Type checks: the treat expression's run-time errors, the static errors of
// inserted checks, dropped checks, lint warnings and the ordering of the operand.
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/context/MessageListener.hpp>
#include <vantor/items/QualifiedName.hpp>

#include "ExpressionTest.hpp"
#include "support/TestItems.hpp"

namespace vt {
namespace {

// Keeps the warnings it receives, so a test can check their text, number and position. Trace
// messages are ignored. The location is read without a check, so a warning must come with one.
class RecordingListener : public MessageListener {
public:
  void warning(const XMLCh* message, const LocationInfo* location) override {
    warnings.push_back(utf8(message));
    lines.push_back(location->getLine());
  }
  void trace(const XMLCh*, const Sequence&, const LocationInfo*, const DynamicContext*) override {}

  // Filled in step with lines: the entries at one index belong to the same warning.
  std::vector<std::string> warnings;
  std::vector<unsigned int> lines;
};

class TreatAsTest : public ExpressionTest {
protected:
  // The static type flags know only primitive types, so an integer appears as xs:decimal in them.
  // This is why a check against xs:integer cannot be settled by a decimal static type alone.
  SequenceType* integers(SequenceType::OccurrenceIndicator occurrence = SequenceType::OCCURS_ONCE) {
    return build.atomicType("integer", occurrence);
  }
};

TEST_F(TreatAsTest, TheTreatExpressionFailsOnlyWhenEvaluated) {
  const struct {
    const char* what;
    std::vector<Item::Ptr> items;
    SequenceType::OccurrenceIndicator occurrence;
    // The operation tells which half of the check raised the error. A wrong number of items comes
    // from OccurrenceMatchesResult, an item of the wrong type from MatchesResult.
    const char* operation;
    const char* reason;
  } cases[] = {
      {"two items",
       {integer(1), integer(2)},
       SequenceType::OCCURS_OPTIONAL,
       "SequenceType::OccurrenceMatchesResult::next",
       "Sequence does not match type xs:integer? - the sequence contains more than one item [err:XPDY0050]"},
      {"no item",
       {},
       SequenceType::OCCURS_ONE_OR_MORE,
       "SequenceType::OccurrenceMatchesResult::next",
       "Sequence does not match type xs:integer+ - the sequence does not contain items [err:XPDY0050]"},
      {"a string",
       {str(u"a")},
       SequenceType::OCCURS_ANY,
       "SequenceType::MatchesResult::next",
       "Sequence does not match type xs:integer* - found item of type {http://www.w3.org/2001/XMLSchema}string "
       "[err:XPDY0050]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The position has to be set before the node is built, because the error is expected to carry
    // it.
    build.at(12, 3);
    ASTNode* node = build.compile(build.treatAs(build.items(c.items), integers(c.occurrence)));
    // The check must still be in the tree after compiling. Together with the compile step standing
    // outside raised(), this shows that the error comes from evaluation.
    ASSERT_TRUE(XQTreatAs::isInstance(node));
    const RaisedError error = raised([&] { eval(node); });
    EXPECT_EQ(error.type, "XPath2TypeMatchException");
    EXPECT_EQ(error.operation, c.operation);
    EXPECT_EQ(error.reason, c.reason);
    EXPECT_EQ(error.line, 12u);
    EXPECT_EQ(error.column, 3u);
  }
  // A plainly wrong static type still compiles for the treat expression.
  ASTNode* wrong = build.compile(build.treatAs(build.string("a"), integers()));
  EXPECT_EQ(errorCode([&] { eval(wrong); }), "XPDY0050");
  // The accepted case: one integer passes both the count and the item check and comes out
  // unchanged.
  EXPECT_EQ(eval(build.compile(build.treatAs(build.items({integer(7)}), integers()))), Texts{"7"});
}

TEST_F(TreatAsTest, AnInsertedCheckFailsAtCompileTimeWithItsCode) {
  build.at(2, 5);
  // Passing a code other than the treat expression's own makes a hopeless static type an error
  // right away. Nothing is evaluated here; compile itself raises it.
  const RaisedError wrongType =
      raised([&] { build.compile(build.treatAs(build.string("a"), integers(), XQTreatAs::err_XPTY0004)); });
  EXPECT_EQ(wrongType.type, "XPath2TypeMatchException");
  EXPECT_EQ(wrongType.operation, "XQTreatAs::staticTyping");
  EXPECT_EQ(wrongType.reason,
            "Expression does not match type xs:integer - the expression has a static type of xs:string [err:XPTY0004]");
  EXPECT_EQ(wrongType.line, 2u);

  // The code is given as text and appears in the message as it stands, so callers may supply codes
  // that are not among the XQTreatAs constants.
  const XMLCh templateCode[] = u"err:XTTE0520";
  const RaisedError tooMany = raised([&] {
    // The kind of the items would do, but the static count of 2..2 can never be the single item
    // required. The count alone is enough to fail at compile time.
    build.compile(build.treatAs(build.sequence({build.integer("1"), build.integer("2")}), integers(), templateCode));
  });
  EXPECT_EQ(tooMany.reason,
            "Expression does not match type xs:integer - the expression has a static type of xs:decimal{2,2} "
            "[err:XTTE0520]");
  // The constructor's own default is the code of an inserted check. The trees built above without
  // a code fail with XPDY0050, so the builder's default is a different one.
  EXPECT_EQ(XQTreatAs(nullptr, integers(), context.getMemoryManager()).getErrorCode(), XQTreatAs::err_XPTY0004);
}

TEST_F(TreatAsTest, ChecksTheStaticTypeGuaranteesAreDropped) {
  // Any number of elements fits node()*, so neither half of the check has work to do. Compiling
  // must return the operand node itself, which the pointer comparison proves.
  TestExpression* elements = build.ofType(StaticType(StaticType::ELEMENT_TYPE, 0, StaticType::UNLIMITED));
  EXPECT_EQ(build.compile(build.treatAs(
                elements, build.kindType(SequenceType::ItemType::ANY_NODE_TEST, SequenceType::OCCURS_ANY))),
            elements);
  EXPECT_TRUE(XQLiteral::isInstance(
      build.compile(build.treatAs(build.string("s"), build.atomicType("string", SequenceType::OCCURS_ONCE)))));

  // A named element test is never exact: its item check stays.
  SequenceType::ItemType* named = new (context.getMemoryManager())
      SequenceType::ItemType(SequenceType::ItemType::ELEMENT_TEST,
                             new (context.getMemoryManager()) QualifiedName(u"x", context.getMemoryManager()));
  SequenceType* namedElements = new (context.getMemoryManager()) SequenceType(named, SequenceType::OCCURS_ANY);
  // Exactly one element always fits "*", so the count check can go. The static type knows only
  // that the item is an element and not its name, so the item check has to stay.
  ASTNode* node = build.compile(build.treatAs(build.ofType(StaticType(StaticType::ELEMENT_TYPE)), namedElements));
  const XQTreatAs* check = astCastIf<XQTreatAs>(node);
  // An assertion that stops the test, because the pointer is dereferenced below.
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->getDoTypeCheck());
  EXPECT_FALSE(check->getDoCardinalityCheck());
  EXPECT_FALSE(check->getIsExact());

  TestExpression* updating = build.ofType(StaticType(StaticType::STRING_TYPE));
  // The type matches xs:string exactly, and without this mark the check would be dropped as above.
  // An updating operand must keep its check.
  updating->analysis().updating(true);
  EXPECT_TRUE(XQTreatAs::isInstance(
      build.compile(build.treatAs(updating, build.atomicType("string", SequenceType::OCCURS_ONCE)))));
}

TEST_F(TreatAsTest, AnUnlikelyMatchSendsOneLintWarning) {
  RecordingListener listener;
  // The context keeps a pointer to a local object, so it has to be cleared before this test
  // returns.
  context.setMessageListener(&listener);
  context.setDoLintWarnings(true);
  build.at(6, 1);
  // The kind always matches while a count of 0..1 against 1..1 is only an unlikely match. That is
  // too weak for a static error but enough for a warning.
  ASTNode* maybeString = build.ofType(StaticType(StaticType::STRING_TYPE, 0, 1));
  build.compile(
      build.treatAs(maybeString, build.atomicType("string", SequenceType::OCCURS_ONCE), XQTreatAs::err_XPTY0004));
  EXPECT_EQ(listener.warnings,
            (std::vector<std::string>{
                "The expression might not match type xs:string - the expression has a static type of xs:string?"}));
  EXPECT_EQ(listener.lines, (std::vector<unsigned int>{6}));
  // The treat expression's own code sends nothing, and neither does a context without lint warnings.
  build.compile(build.treatAs(build.ofType(StaticType(StaticType::STRING_TYPE, 0, 1)),
                              build.atomicType("string", SequenceType::OCCURS_ONCE)));
  context.setDoLintWarnings(false);
  build.compile(build.treatAs(build.ofType(StaticType(StaticType::STRING_TYPE, 0, 1)),
                              build.atomicType("string", SequenceType::OCCURS_ONCE), XQTreatAs::err_XPTY0004));
  // The count is still the one from the first compilation, so neither of the two later ones added
  // a warning.
  EXPECT_EQ(listener.warnings.size(), 1u);
  // Detaches the listener before it goes out of scope; the context would otherwise be left with a
  // dangling pointer.
  context.setMessageListener(nullptr);
}

TEST_F(TreatAsTest, AnOperandOfAtMostOneItemIsResolvedUnordered) {
  // Starts with the opposite of the first expected value, so the check below fails if the probe is
  // never resolved.
  StaticContext::NodeSetOrdering seen = StaticContext::NODES_ORDERED;
  // With at most one item allowed, the order of the operand cannot matter, and it may be resolved
  // without sorting.
  build.resolve(build.treatAs(build.orderingProbe(&seen), integers(SequenceType::OCCURS_OPTIONAL)));
  EXPECT_EQ(seen, StaticContext::NODES_UNORDERED);
  // Several items may pass here, so their order is part of the result and the operand must be
  // resolved as ordered.
  build.resolve(build.treatAs(build.orderingProbe(&seen), integers(SequenceType::OCCURS_ANY)));
  EXPECT_EQ(seen, StaticContext::NODES_ORDERED);
  // The unordered setting applies only while the operand is resolved; the context must have its
  // own setting back afterwards.
  EXPECT_EQ(context.getNodeSetOrdering(), StaticContext::NODES_ORDERED);
}

}  // namespace
}  // namespace vt
