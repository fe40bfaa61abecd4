// The passes over FLWOR, quantified and typeswitch expressions: the walk
// order of clause chains and cases, the typer's scopes and variable types,
// the plans, and the release of whole chains.
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/operators/And.hpp>
#include <vantor/operators/Equals.hpp>
#include <vantor/operators/GreaterThan.hpp>
#include <vantor/operators/Multiply.hpp>
#include <vantor/optimizer/ASTReleaser.hpp>
#include <vantor/optimizer/ASTVisitor.hpp>

#include "ast/FlworTest.hpp"
#include "support/TestPlan.hpp"
#include "support/TestTyper.hpp"

#include <memory>
#include <string>
#include <vector>

namespace vt {
namespace {

class FlworPassesTest : public FlworTest {
protected:
  ~FlworPassesTest() override {
    for (int i = 0; i < scopes_; ++i) context.getVariableTypeStore()->removeScope();
  }
  /// Declares a variable of `type` in a new scope, removed with the fixture.
  void declare(const char* name, const StaticType& type) {
    analyses_.emplace_back(new StaticAnalysis(mm()));
    analyses_.back()->getStaticType() = type;
    context.getVariableTypeStore()->addLogicalBlockScope();
    ++scopes_;
    context.getVariableTypeStore()->declareVar(nullptr, pooled(name), *analyses_.back());
  }
  /// What a reference to `$name` types to here: its type, or the error code.
  std::string lookUp(const char* name) {
    std::string code = errorCode([&] { described_ = staticTypeBits(build.compile(var(name))->getStaticAnalysis().getStaticType()); });
    return code.empty() ? described_ : code;
  }
  static std::string typeOf(const ASTNode* node) { return staticTypeBits(node->getStaticAnalysis().getStaticType()); }
  /// An operand that must be evaluated at run time.
  TestExpression* dynamicItems() {
    TestExpression* node = build.items({});
    node->analysis().forceNoFolding(true);
    return node;
  }
  SequenceType* integerType() { return build.atomicType("integer", SequenceType::OCCURS_ONCE); }

private:
  std::vector<std::unique_ptr<StaticAnalysis>> analyses_;
  int scopes_ = 0;
  std::string described_;
};

/// Records the test doubles it reaches, in walk order, and the clause kinds.
class RecordingVisitor : public ASTVisitor {
public:
  ASTNode* optimizeUnknown(ASTNode* node) override {
    seen.push_back(node);
    return node;
  }
  TupleNode* optimizeContextTuple(ContextTuple* clause) override {
    ++contextClauses;
    return ASTVisitor::optimizeContextTuple(clause);
  }
  std::vector<const ASTNode*> seen;
  int contextClauses = 0;
};

/// A clause of a kind that no visitor knows.
class StrangeClause : public TupleNode {
public:
  StrangeClause(TupleNode* parent, XPath2MemoryManager* mm) : TupleNode(static_cast<Type>(7), parent, mm) {}
  TupleNode* staticResolution(StaticContext*) override { return this; }
  TupleNode* staticTypingImpl(StaticContext*) override { return this; }
  TupleNode* staticTypingTeardown(StaticContext*, StaticAnalysis&) override { return this; }
  TupleResult::Ptr createResult(DynamicContext*) const override { return TupleResult::Ptr(); }
};

TEST_F(FlworPassesTest, TheWalkSeesClauseExpressionsInSourceOrder) {
  std::vector<ASTNode*> e;
  for (int i = 0; i < 10; ++i) e.push_back(build.items({}));
  // for $a in E0 let $b := E1 where E2 order by E3 count $n return E4
  ASTNode* tree = build.sequence(
      {flwor(count(orderBy(where(let(forIn(start(), "a", e[0]), "b", e[1]), e[2]), e[3], 0), "n"), e[4]),
       // some $x in E5 satisfies E6
       quantified(XQQuantified::SOME, forIn(start(), "x", e[5]), e[6]),
       typeswitch(e[7], {caseOf("i", integerType(), e[8])}, caseOf(nullptr, nullptr, e[9]))});
  RecordingVisitor visitor;
  EXPECT_EQ(visitor.optimize(tree), tree);
  EXPECT_EQ(visitor.seen, std::vector<const ASTNode*>(e.begin(), e.end()));
  EXPECT_EQ(visitor.contextClauses, 2);

  // A typeswitch with only a default, and one whose slots a compile-time
  // choice has emptied.
  RecordingVisitor alone;
  XQTypeswitch* defaultOnly = typeswitch(e[0], {}, caseOf(nullptr, nullptr, e[1]));
  alone.optimize(defaultOnly);
  EXPECT_EQ(alone.seen, (std::vector<const ASTNode*>{e[0], e[1]}));
  defaultOnly->getCases().push_back(nullptr);
  defaultOnly->getDefaultCase()->setExpression(nullptr);
  defaultOnly->setExpression(nullptr);
  EXPECT_EQ(alone.optimize(defaultOnly), defaultOnly);

  // A clause of an unknown kind is kept and its parents are still walked.
  RecordingVisitor strange;
  StrangeClause* unknown = new (mm()) StrangeClause(start(), mm());
  ForTuple* last = forIn(unknown, "y", e[2]);
  EXPECT_EQ(strange.optimizeTupleNode(last), last);
  EXPECT_EQ(last->getParent(), unknown);
  EXPECT_EQ(strange.contextClauses, 1);
  EXPECT_EQ(strange.seen, (std::vector<const ASTNode*>{e[2]}));
}

TEST_F(FlworPassesTest, ClauseVariablesAreTypedFromTheirExpressions) {
  // for $x at $i in (1, 2, 3) let $y := $x count $n return ($y, $i, $n)
  ForTuple* x = forIn(start(), "x", ints({1, 2, 3}), "i");
  LetTuple* y = let(x, "y", var("x"));
  ASTNode* node = build.compile(flwor(count(y, "n"), build.sequence({var("y"), var("i"), var("n")})));
  ASSERT_TRUE(XQReturn::isInstance(node));
  const VectorOfASTNodes& refs = astCast<XQSequence>(astCast<XQReturn>(node)->getExpression())->getChildren();
  ASSERT_EQ(refs.size(), 3u);
  // One item of the binding sequence, with every node-order property.
  EXPECT_EQ(staticTypeBits(x->getVarSRC().getStaticType()), "0x4000 1..1");
  EXPECT_EQ(x->getVarSRC().getProperties(), 0x7fu);
  // The let's variable is its expression's analysis, here a reference to
  // the for variable, which keeps all but the subtree and same-document bits.
  EXPECT_EQ(typeOf(refs[0]), "0x4000 1..1");
  EXPECT_EQ(y->getVarSRC().getProperties(), y->getExpression()->getStaticAnalysis().getProperties());
  EXPECT_EQ(refs[0]->getStaticAnalysis().getProperties(), 0x6bu);
  EXPECT_EQ(typeOf(refs[1]), "0x4000 1..1");
  EXPECT_EQ(typeOf(refs[2]), "0x4000 1..1");
  EXPECT_EQ(typeOf(node), "0x4000 9..9");
  EXPECT_EQ(eval(node), (Texts{"1", "1", "1", "2", "2", "2", "3", "3", "3"}));

  // some $s in ("a", "b") satisfies $s eq "b"
  ASTNode* some = build.compile(quantified(
      XQQuantified::SOME, forIn(start(), "s", build.sequence({build.string("a"), build.string("b")})),
      op<Equals>({var("s"), build.string("b")})));
  EXPECT_EQ(typeOf(some), "0x400 1..1");
  EXPECT_EQ(eval(some), Texts{"true"});
}

TEST_F(FlworPassesTest, EveryScopeOpenedForAChainIsClosedAfterIt) {
  declare("outer", StaticType(StaticType::STRING_TYPE, 1, 1));
  // for $a in (1, 2) let $c := 5 where $a gt 1 and $c gt 1 count $n return ($a, $n):
  // the let moves before the for and the where splits in two, one of which
  // moves too, so the chain torn down is not the chain set up.
  ForTuple* a = forIn(start(), "a", ints({1, 2}));
  LetTuple* c = let(a, "c", build.integer("5"));
  WhereTuple* both = where(c, op<And>({op<GreaterThan>({var("a"), build.integer("1")}),
                                       op<GreaterThan>({var("c"), build.integer("1")})}));
  XQReturn* node = astCast<XQReturn>(build.compile(flwor(count(both, "n"), build.sequence({var("a"), var("n")}))));
  EXPECT_EQ(chain(node->getParent()), "context let:c where for:a where count:n");
  // Typing again over the moved chain closes what it opens too.
  ASTNode* again = build.type(node);
  EXPECT_EQ(eval(again), (Texts{"2", "1"}));
  for (const char* name : {"a", "c", "n"}) EXPECT_EQ(lookUp(name), "XPST0008") << name;
  EXPECT_EQ(lookUp("outer"), "0x4000000 1..1");

  // The same for a quantified expression and a typeswitch case.
  build.compile(quantified(XQQuantified::EVERY, forIn(forIn(start(), "p", ints({1})), "q", ints({2})),
                           op<GreaterThan>({var("q"), var("p")})));
  build.compile(typeswitch(dynamicItems(), {caseOf("i", integerType(), var("i"))}, caseOf("d", nullptr, var("d"))));
  for (const char* name : {"p", "q", "i", "d"}) EXPECT_EQ(lookUp(name), "XPST0008") << name;
  EXPECT_EQ(lookUp("outer"), "0x4000000 1..1");
}

TEST_F(FlworPassesTest, AnOrderByKeyIsTypedInTheOrderingItsStabilityGives) {
  const struct {
    StaticContext::NodeSetOrdering around;
    int modifiers;
    StaticContext::NodeSetOrdering key;
  } cases[] = {
      {StaticContext::NODES_ORDERED, OrderByTuple::UNSTABLE, StaticContext::NODES_UNORDERED},
      {StaticContext::NODES_UNORDERED, 0, StaticContext::NODES_ORDERED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.modifiers);
    context.setNodeSetOrdering(c.around);
    TestExpression* source = build.items({});
    TestExpression* key = build.items({});
    OrderingRecorder typer(&context);
    typer.run(build.resolve(flwor(orderBy(forIn(start(), "x", source), key, c.modifiers), build.integer("1"))),
              &context);
    EXPECT_EQ(typer.seen, (std::vector<StaticContext::NodeSetOrdering>{c.around, c.key}));
    EXPECT_EQ(context.getNodeSetOrdering(), c.around);
  }
  context.setNodeSetOrdering(StaticContext::NODES_ORDERED);
}

TEST_F(FlworPassesTest, ACaseVariableIsTheOperandNarrowedToTheCaseType) {
  // typeswitch (E as item()*) case $i as xs:integer return $i default $d return $d
  XQTypeswitch* node = typeswitch(dynamicItems(), {caseOf("i", integerType(), var("i"))}, caseOf("d", nullptr, var("d")));
  ASSERT_EQ(build.compile(node), node);
  EXPECT_EQ(typeOf(node->getCases()[0]->getExpression()), "0x4000 1..1");
  EXPECT_EQ(typeOf(node->getDefaultCase()->getExpression()), "0x7fffffff 0..*");
  EXPECT_TRUE(node->getCases()[0]->isVariableUsed());

  // Without a context nothing is declared, and a case typed alone keeps
  // its expression's own type.
  XQTypeswitch* bare = typeswitch(dynamicItems(), {caseOf(nullptr, integerType(), build.string("i"))},
                                  caseOf(nullptr, nullptr, build.integer("0")));
  ASTNode* typed = typeTree(build.resolve(bare), nullptr);
  ASSERT_EQ(typed, bare);
  EXPECT_EQ(typeOf(typed), "0x4004000 1..1");
}

class FlworPlanTest : public FlworPassesTest {};

TEST_F(FlworPlanTest, AForLetWhereOrderByChainIsWrittenInsideOut) {
  // for $a at $i in (1, 2, 3) let $x := $a * 2 where $x gt 2
  // order by $i descending empty least, $x stable return $x
  ForTuple* a = forIn(start(), "a", build.sequence({build.integer("1"), build.integer("2"), build.integer("3")}), "i");
  LetTuple* x = let(a, "x", op<Multiply>({var("a"), build.integer("2")}));
  WhereTuple* filter = where(x, op<GreaterThan>({var("x"), build.integer("2")}));
  OrderByTuple* first = orderBy(filter, var("i"), OrderByTuple::DESCENDING | OrderByTuple::EMPTY_LEAST |
                                                     OrderByTuple::UNSTABLE);
  ASTNode* node = build.compile(flwor(orderBy(first, var("x"), 0), var("x")));
  // The where is an effective boolean value, and the order by $i, which needs
  // only the for, has moved before the let.
  EXPECT_TRUE(planIs(node,
                     "<Return>\n"
                     "  <OrderByTuple direction=\"ascending\" empty=\"greatest\" stable=\"true\" "
                     "collation=\"http://www.w3.org/2005/xpath-functions/collation/codepoint\">\n"
                     "    <WhereTuple>\n"
                     "      <LetTuple name=\"{}x\">\n"
                     "        <OrderByTuple direction=\"descending\" empty=\"least\" stable=\"false\" "
                     "collation=\"http://www.w3.org/2005/xpath-functions/collation/codepoint\">\n"
                     "          <ForTuple name=\"{}a\" position=\"{}i\">\n"
                     "            <ContextTuple/>\n"
                     "            <Sequence>\n"
                     "              <NumericLiteral value=\"1.0E0\" type=\"{http://www.w3.org/2001/XMLSchema}integer\"/>\n"
                     "              <NumericLiteral value=\"2.0E0\" type=\"{http://www.w3.org/2001/XMLSchema}integer\"/>\n"
                     "              <NumericLiteral value=\"3.0E0\" type=\"{http://www.w3.org/2001/XMLSchema}integer\"/>\n"
                     "            </Sequence>\n"
                     "          </ForTuple>\n"
                     "          <Variable name=\"{}i\"/>\n"
                     "        </OrderByTuple>\n"
                     "        <Mul>\n"
                     "          <Variable name=\"{}a\"/>\n"
                     "          <NumericLiteral value=\"2.0E0\" type=\"{http://www.w3.org/2001/XMLSchema}integer\"/>\n"
                     "        </Mul>\n"
                     "      </LetTuple>\n"
                     "      <EffectiveBooleanValue>\n"
                     "        <GT>\n"
                     "          <Variable name=\"{}x\"/>\n"
                     "          <NumericLiteral value=\"2.0E0\" type=\"{http://www.w3.org/2001/XMLSchema}integer\"/>\n"
                     "        </GT>\n"
                     "      </EffectiveBooleanValue>\n"
                     "    </WhereTuple>\n"
                     "    <Variable name=\"{}x\"/>\n"
                     "  </OrderByTuple>\n"
                     "  <Variable name=\"{}x\"/>\n"
                     "</Return>\n"));
}

TEST_F(FlworPlanTest, CountAndNamesAsWrittenBeforeResolution) {
  // for $p:a in E count $n return $n, unresolved: clause variables stand
  // as written, and a for without a positional variable has an empty "position".
  ASTNode* node = flwor(count(forIn(start(), "p:a", build.items({})), "n"), var("n"));
  EXPECT_TRUE(planIs(node,
                     "<Return>\n"
                     "  <CountTuple name=\"n\">\n"
                     "    <ForTuple name=\"p:a\" position=\"\">\n"
                     "      <ContextTuple/>\n"
                     "      <TestExpression/>\n"
                     "    </ForTuple>\n"
                     "  </CountTuple>\n"
                     "  <Variable name=\"{}n\"/>\n"
                     "</Return>\n"));
}

TEST_F(FlworPlanTest, QuantifiersNameTheirElement) {
  for (XQQuantified::Type type : {XQQuantified::SOME, XQQuantified::EVERY}) {
    ASTNode* node = build.compile(
        quantified(type, forIn(start(), "x", build.sequence({build.integer("1"), build.integer("2")})),
                   op<Equals>({var("x"), build.integer("2")})));
    const std::string name = type == XQQuantified::SOME ? "Some" : "Every";
    EXPECT_TRUE(planIs(node,
                       "<" + name + ">\n"
                       "  <ForTuple name=\"{}x\" position=\"\">\n"
                       "    <ContextTuple/>\n"
                       "    <Sequence>\n"
                       "      <NumericLiteral value=\"1.0E0\" type=\"{http://www.w3.org/2001/XMLSchema}integer\"/>\n"
                       "      <NumericLiteral value=\"2.0E0\" type=\"{http://www.w3.org/2001/XMLSchema}integer\"/>\n"
                       "    </Sequence>\n"
                       "  </ForTuple>\n"
                       "  <EffectiveBooleanValue>\n"
                       "    <EQ>\n"
                       "      <Variable name=\"{}x\"/>\n"
                       "      <NumericLiteral value=\"2.0E0\" type=\"{http://www.w3.org/2001/XMLSchema}integer\"/>\n"
                       "    </EQ>\n"
                       "  </EffectiveBooleanValue>\n"
                       "</" + name + ">\n"));
  }
}

TEST_F(FlworPlanTest, ATypeswitchWritesItsOperandThenItsCases) {
  // typeswitch (E) case $i as xs:integer return $i case $u as xs:string return "s" default $d return $d:
  // typing forgets $u, which its case never reads.
  ASTNode* node = build.compile(typeswitch(
      dynamicItems(),
      {caseOf("i", integerType(), var("i")), caseOf("u", build.atomicType("string", SequenceType::OCCURS_ONCE),
                                                     build.string("s"))},
      caseOf("d", nullptr, var("d"))));
  EXPECT_TRUE(planIs(node,
                     "<Typeswitch>\n"
                     "  <TestExpression/>\n"
                     "  <Case name=\"{}i\">\n"
                     "    <SequenceType type=\"xs:integer\"/>\n"
                     "    <Variable name=\"{}i\"/>\n"
                     "  </Case>\n"
                     "  <Case name=\"\">\n"
                     "    <SequenceType type=\"xs:string\"/>\n"
                     "    <Literal value=\"s\" type=\"{http://www.w3.org/2001/XMLSchema}string\"/>\n"
                     "  </Case>\n"
                     "  <Default name=\"{}d\">\n"
                     "    <Variable name=\"{}d\"/>\n"
                     "  </Default>\n"
                     "</Typeswitch>\n"));

  // typeswitch (1) case $i as xs:integer return $i default return ():
  // chosen at compile time, it becomes a let binding of the operand.
  ASTNode* constant = build.compile(
      typeswitch(build.integer("1"), {caseOf("i", integerType(), var("i"))}, caseOf(nullptr, nullptr, build.sequence())));
  EXPECT_TRUE(planIs(constant,
                     "<Return>\n"
                     "  <LetTuple name=\"{}i\">\n"
                     "    <ContextTuple/>\n"
                     "    <NumericLiteral value=\"1.0E0\" type=\"{http://www.w3.org/2001/XMLSchema}integer\"/>\n"
                     "  </LetTuple>\n"
                     "  <Variable name=\"{}i\"/>\n"
                     "</Return>\n"));
}

TEST_F(FlworPassesTest, AReleasedFlworTreeGivesEveryBlockBack) {
  // The test doubles stay in the arena, so the tree is made of real nodes only.
  context.setContextItemType(StaticType(StaticType::ITEM_TYPE, 1, 1));
  SequenceType* integer = integerType();
  auto tree = [&] {
    // for $a in (1, 2) let $b := (., $a) where $b and $a order by $a count $n
    // return (some $x in ($a, $n) satisfies $x,
    //         typeswitch (.) case $i as xs:integer return $i default return $b)
    // Comparisons are left out: the sequence types they make for their
    // operands are shared, so a release leaves them.
    ForTuple* a = forIn(start(), "a", build.sequence({build.integer("1"), build.integer("2")}));
    LetTuple* b = let(a, "b", build.sequence({build.contextItem(), var("a")}));
    WhereTuple* w = where(b, op<And>({var("b"), var("a")}));
    ASTNode* some = quantified(XQQuantified::SOME, forIn(start(), "x", build.sequence({var("a"), var("n")})), var("x"));
    ASTNode* ts = typeswitch(build.contextItem(), {caseOf("i", integer, var("i"))}, caseOf(nullptr, nullptr, var("b")));
    return build.compile(flwor(count(orderBy(w, var("a"), 0), "n"), build.sequence({some, ts})));
  };
  // The first tree pools the names and texts, which stay.
  ASTReleaser().release(tree());
  const unsigned long before = context.getMemoryManager()->getAllocatedObjectCount();
  ASTNode* node = tree();
  EXPECT_GT(context.getMemoryManager()->getAllocatedObjectCount(), before);
  EXPECT_EQ(ASTReleaser().release(node), nullptr);
  EXPECT_EQ(context.getMemoryManager()->getAllocatedObjectCount(), before);
  // A clause chain on its own, through the first clause's release.
  forIn(let(start(), "a", build.integer("1")), "b", build.sequence({var("a")}))->release();
  EXPECT_EQ(context.getMemoryManager()->getAllocatedObjectCount(), before);
  // The cases' sequence types are shared with copies, so they stay.
  XERCES_CPP_NAMESPACE::XMLBuffer text;
  integer->toBuffer(text);
  EXPECT_EQ(utf8(text.getRawBuffer()), "xs:integer");
}

}  // namespace
}  // namespace vt
