// The sequence functions where a query file cannot see them: the folding of
// fn:count and fn:empty in the plan, laziness over endless sequences, the
// unordered resolution of arguments and the static types of the results.
#include <vantor/ast/StaticType.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/functions/VantorFunction.hpp>
#include <vantor/runtime/ResultImpl.hpp>

#include "functions/FunctionTest.hpp"
#include "functions/QueryTest.hpp"
#include "support/TestExpressions.hpp"
#include "support/TestSupport.hpp"

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace vt {
namespace {

// Checks the sequence functions at three stages: in the finished plan, in the static analysis of a
// call, and while a result is pulled item by item. SequenceFoldingTest starts from whole query
// texts and looks at the plan or at the traces left by a run. SequenceFunctionsTest builds each
// call from hand-made argument nodes, so a test can choose the cardinality, plant an analysis flag
// or count pulls. Pull counters are locals that the argument's result writes through a pointer, so
// they must outlive the result and be reset between cases.
class SequenceFoldingTest : public QueryTest {};

// Folding needs an exact count, or for fn:empty at least certainty about zero. Two iterations
// returning two items each give exactly 4, so that call becomes 4.0E0. Where the filter compares
// with the current time, zero to two items may survive, and the call has to stay a function.
TEST_F(SequenceFoldingTest, CountAndEmptyBecomeLiteralsWhereTheCardinalityIsKnown) {
  const struct {
    const char16_t* query;
    const char* body;  // the one element under <XQuery>, as it starts
  } cases[] = {
      {u"count((1, 2, 3))", "<NumericLiteral value=\"3.0E0\""},
      {u"count(())", "<NumericLiteral value=\"0.0E0\""},
      {u"count(for $x in (1, 2) return ($x, $x))", "<NumericLiteral value=\"4.0E0\""},
      {u"empty(())", "<Literal value=\"true\""},
      {u"empty((1, 2))", "<Literal value=\"false\""},
      // Cardinalities that typing cannot pin down.
      {u"count(for $x in (1, 2) where $x gt seconds-from-time(current-time()) return $x)",
       "<Function name=\"{http://www.w3.org/2005/xpath-functions}count\""},
      {u"empty(for $x in (1, 2) where $x gt seconds-from-time(current-time()) return $x)",
       "<Function name=\"{http://www.w3.org/2005/xpath-functions}empty\""},
      // Exactly one item, but trace and error forbid folding.
      {u"count(trace(1, 'x'))", "<Function name=\"{http://www.w3.org/2005/xpath-functions}count\""},
      {u"empty(trace(1, 'x'))", "<Function name=\"{http://www.w3.org/2005/xpath-functions}empty\""},
      {u"count(error())", "<Function name=\"{http://www.w3.org/2005/xpath-functions}count\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8(c.query));
    const std::string text = plan(c.query);
    // Requiring position 0 makes the body the first thing in the plan, not merely something found
    // deeper in it. The expected text stops after the first attribute, so whatever follows it is
    // not compared.
    EXPECT_EQ(text.find(std::string("<XQuery>\n  ") + c.body), 0u) << text;
  }
}

TEST_F(SequenceFoldingTest, ARangeWithLiteralEndsHasItsLengthButALongOneIsNotFolded) {
  const struct {
    const char16_t* query;
    const char* body;  // the first element under <XQuery> after the imported modules, as it starts
  } cases[] = {
      {u"count(1 to 3)", "<NumericLiteral value=\"3.0E0\""},
      {u"empty(5 to 3)", "<Literal value=\"true\""},
      // Folded, these would read ten billion items while compiling.
      {u"count(1 to 10000000000)", "<Function name=\"{http://www.w3.org/2005/xpath-functions}count\""},
      {u"sum(1 to 10000000000)", "<TreatAs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8(c.query));
    const std::string text = plan(c.query);
    // A match begins at the newline, so adding 3 steps over it and the two spaces onto the "<".
    // Elements nested deeper have more spaces before their "<" and do not match, which keeps the
    // search on direct children of <XQuery>.
    std::size_t start = text.find("\n  <") + 3;
    while (text.compare(start, 7, "<Module") == 0) start = text.find("\n  <", start) + 3;
    EXPECT_EQ(text.compare(start, std::strlen(c.body), c.body), 0) << text;
  }
}

TEST_F(SequenceFoldingTest, AnUnfoldedTraceReportsWhenTheQueryRunsNotWhenItCompiles) {
  // Compiling and running are kept apart so that the listener can be checked in between: a trace
  // evaluated during folding would already be recorded before run is called.
  const auto query = compile(u"count(trace(1, 'x'))");
  EXPECT_TRUE(listener.traces.empty());
  EXPECT_EQ(run(*query), Texts{"1"});
  ASSERT_EQ(listener.traces.size(), 1u);
  EXPECT_EQ(listener.traces[0].items, Texts{"1"});
}

class SequenceFunctionsTest : public FunctionTest {
protected:
  SequenceFunctionsTest() : FunctionTest(level3) {
    // The rows below call vantor:drop and vantor:take by prefixed name, which resolves only once
    // this prefix is bound.
    context.setNamespaceBinding(u"vantor", VantorFunction::XMLChFunctionURI);
  }

  /// Exactly one item of any kind whose analysis says it reads documents.
  ASTNode* readsDocuments() {
    // A cardinality of exactly one would be enough to settle both answers, 1 for count and false
    // for empty. The flag set next is therefore what has to keep the call from being folded.
    TestExpression* node = build.ofType(StaticType(StaticType::ITEM_TYPE, 1, 1));
    node->analysis().availableDocumentsUsed(true);
    return node;
  }
};

TEST_F(SequenceFunctionsTest, AnArgumentThatReadsDocumentsIsNotFolded) {
  for (const char* name : {"count", "empty"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(compiled(name, {readsDocuments()})->getType(), ASTNode::FUNCTION);
  }
}

/// Yields 0, 0, 1, 1, 2, 2, ... for ever, counting its pulls.
class PairsResult : public ResultImpl {
public:
  PairsResult(ItemFactory* factory, int* pulls) : ResultImpl(nullptr), factory_(factory), pulls_(pulls) {}
  // The old pull count is halved by integer division: counts 0 and 1 give 0, 2 and 3 give 1. No
  // null item is ever returned, so a consumer that tried to read to the end would not finish.
  Item::Ptr next(DynamicContext* context) override { return factory_->createInteger((*pulls_)++ / 2, context); }

private:
  ItemFactory* factory_;
  int* pulls_;
};

TEST_F(SequenceFunctionsTest, LazyFunctionsReadOnlyWhatTheirFirstItemNeeds) {
  int pulls = 0;
  const auto endless = [&](TreeBuilder& b) {
    return b.expression([&](DynamicContext*) { return Result(new CountingResult(INT_MAX, &pulls)); });
  };
  const struct {
    const char* function;
    // Arguments are made by a function rather than stored, so each row gets new nodes from the
    // builder when its turn comes.
    std::function<std::vector<ASTNode*>(TreeBuilder&)> args;
    int pullsWhenCreated;  // head takes its item and tail and drop skip theirs when the result is made
    const char* first;
    int pulls;
  } cases[] = {
      {"head", [&](TreeBuilder& b) { return std::vector<ASTNode*>{endless(b)}; }, 1, "1", 1},
      {"tail", [&](TreeBuilder& b) { return std::vector<ASTNode*>{endless(b)}; }, 1, "2", 2},
      {"unordered", [&](TreeBuilder& b) { return std::vector<ASTNode*>{endless(b)}; }, 0, "1", 1},
      {"distinct-values", [&](TreeBuilder& b) { return std::vector<ASTNode*>{endless(b)}; }, 0, "1", 1},
      {"vantor:drop",
       [&](TreeBuilder& b) {
         // The fractional count 2.5 drops two items: two pulls happen at creation and the third
         // delivers 3.
         return std::vector<ASTNode*>{endless(b), b.dbl("2.5")};
       },
       2, "3", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    // All rows share this counter through the capture in endless, so it must be back at zero
    // before the result is created.
    pulls = 0;
    Result result = compiled(c.function, c.args(build))->createResult(dynamic.get(), 0);
    // Checked before the first next, so that work done at creation is told apart from work done by
    // reading.
    EXPECT_EQ(pulls, c.pullsWhenCreated);
    EXPECT_EQ(utf8(result->next(dynamic.get())->asString(dynamic.get())), c.first);
    EXPECT_EQ(pulls, c.pulls);
  }
}

TEST_F(SequenceFunctionsTest, DistinctValuesReadsPastRepeatsOnlyAsFarAsItIsRead) {
  int pulls = 0;
  ASTNode* pairs = build.expression([&](DynamicContext*) { return Result(new PairsResult(factory(), &pulls)); });
  Result result = compiled("distinct-values", {pairs})->createResult(dynamic.get(), 0);
  // The input runs 0, 0, 1, 1, 2. The first 0 takes one pull; reaching 1 takes two more, as the
  // second 0 is skipped; reaching 2 again takes two more.
  const int expectedPulls[] = {1, 3, 5};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(utf8(result->next(dynamic.get())->asString(dynamic.get())), std::to_string(i));
    EXPECT_EQ(pulls, expectedPulls[i]);
  }
}

TEST_F(SequenceFunctionsTest, AnUnknownCollationIsReportedWhenTheResultIsFirstRead) {
  // Creation stands outside the errorCode call below, so an error raised already here would fail
  // the test instead of being matched.
  Result result = compiled("distinct-values", {integers({"1"}), build.string("urn:no-such-collation")})
                      ->createResult(dynamic.get(), 0);
  EXPECT_EQ(errorCode([&] { result->next(dynamic.get()); }), "FOCH0002");
}

TEST_F(SequenceFunctionsTest, CountEmptyAndUnorderedResolveTheirArgumentUnordered) {
  const struct {
    const char* function;
    StaticContext::NodeSetOrdering seen;
  } cases[] = {
      {"count", StaticContext::NODES_UNORDERED},     {"empty", StaticContext::NODES_UNORDERED},
      {"unordered", StaticContext::NODES_UNORDERED}, {"head", StaticContext::NODES_ORDERED},
      {"tail", StaticContext::NODES_ORDERED},        {"not", StaticContext::NODES_UNORDERED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    // Starting from the ordered value means that an unordered expectation is met only if the probe
    // was resolved and wrote what it saw.
    StaticContext::NodeSetOrdering seen = StaticContext::NODES_ORDERED;
    build.resolve(call(c.function, {build.orderingProbe(&seen)}));
    EXPECT_EQ(seen, c.seen);
    // The ordering is state of the shared static context. A function that left it unordered would
    // change what the probes of the following rows see.
    EXPECT_EQ(context.getNodeSetOrdering(), StaticContext::NODES_ORDERED) << "put back";
  }
}

TEST_F(SequenceFunctionsTest, StaticTypesFollowTheArgumentsCardinality) {
  const auto typed = [&](const char* function, unsigned int min, unsigned int max) {
    // A maximum of zero is expressed by the default type, the empty sequence, rather than by
    // decimal with bounds 0 and 0.
    const StaticType type = max == 0 ? StaticType() : StaticType(StaticType::DECIMAL_TYPE, min, max);
    std::vector<ASTNode*> args{build.ofType(type)};
    // The conversion to std::string compares the characters; two const char pointers would compare
    // addresses.
    if (function == std::string("vantor:drop") || function == std::string("vantor:take"))
      args.push_back(build.dbl("1"));
    return typeText(compiled(function, args));
  };
  const unsigned int many = StaticType::UNLIMITED;
  // Tail takes one from both bounds, so 2..5 becomes 1..4, and 1..1 leaves nothing.
  // Distinct-values may collapse everything to one value, so 2..5 becomes 1..5, while a minimum of
  // 0 stays 0. Drop and take are typed 0..5 although their count is the literal 1: the bounds do
  // not use its value.
  const struct {
    const char* function;
    unsigned int min, max;
    const char* type;
  } cases[] = {
      {"head", 2, 5, "xs:decimal"},
      {"head", 0, many, "xs:decimal?"},
      {"head", 0, 0, "empty-sequence()"},
      {"tail", 2, 5, "xs:decimal{1,4}"},
      {"tail", 1, 1, "empty-sequence()"},
      {"tail", 1, many, "xs:decimal*"},
      {"vantor:drop", 2, 5, "xs:decimal{0,5}"},
      {"vantor:take", 2, 5, "xs:decimal{0,5}"},
      {"distinct-values", 2, 5, "xs:decimal{1,5}"},
      {"distinct-values", 0, 1, "xs:decimal?"},
      {"unordered", 2, 5, "xs:decimal{2,5}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.min) + ".." + std::to_string(c.max));
    EXPECT_EQ(typed(c.function, c.min, c.max), c.type);
  }
}

}  // namespace
}  // namespace vt
