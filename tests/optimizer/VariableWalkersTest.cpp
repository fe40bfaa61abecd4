// The small walkers of the partial evaluator: subtree sizes, weighted
// variable-use counts, the scope and capture rules of substitution, and
// the user functions a query can reach.
#include <vantor/optimizer/ASTCounter.hpp>
#include <vantor/optimizer/CountVarUse.hpp>
#include <vantor/optimizer/FunctionReferenceFinder.hpp>
#include <vantor/optimizer/InlineVar.hpp>

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/XQLiteral.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/operators/Equals.hpp>
#include <vantor/operators/Plus.hpp>

#include "ast/FlworTest.hpp"
#include "optimizer/CompiledQuery.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vt {
namespace {

// The ceiling at which use counts stick. It serves both as a weight, for a part with no known
// limit on its runs, and as a result.
constexpr unsigned int unlimited = CountVarUse::UNLIMITED;

/// Trees over variables declared in the test context: `$a` one integer,
/// `$s` two to five integers, `$e` two elements.
class VariableWalkersTest : public FlworTest {
protected:
  // Opens the one scope that the declarations share and the destructor removes. The upper bounds
  // matter: the expected counts below use 5 for $s and 2 for $e as the number of times a dependent
  // part may run.
  VariableWalkersTest() {
    context.getVariableTypeStore()->addLogicalBlockScope();
    declare("a", StaticType(StaticType::DECIMAL_TYPE, 1, 1));
    declare("s", StaticType(StaticType::DECIMAL_TYPE, 2, 5));
    declare("e", StaticType(StaticType::ELEMENT_TYPE, 2, 2));
  }
  ~VariableWalkersTest() override { context.getVariableTypeStore()->removeScope(); }

  void declare(const char* name, const StaticType& type) {
    // Held by pointer so that the analysis stays at its address when later declarations make the
    // vector grow.
    analyses_.emplace_back(new StaticAnalysis(mm()));
    analyses_.back()->getStaticType() = type;
    context.getVariableTypeStore()->declareVar(nullptr, pooled(name), *analyses_.back());
  }
  uint32_t uses(const char* name, ASTNode* tree) { return CountVarUse::count(nullptr, pooled(name), tree); }

private:
  std::vector<std::unique_ptr<StaticAnalysis>> analyses_;
};

TEST_F(VariableWalkersTest, SizesCountNodesAndClauses) {
  // The cast selects the overload for trees, since count also takes a whole query.
  EXPECT_EQ(ASTCounter::count(static_cast<const ASTNode*>(nullptr)), 0u);
  // One node for the addition and one for each of its two literals.
  EXPECT_EQ(ASTCounter::count(build.op<Plus>({build.integer("1"), build.integer("2")})), 3u);
  // Three expressions, namely the FLWOR, the literal and $x, plus the start and the for clause
  // make 5.
  EXPECT_EQ(ASTCounter::count(flwor(forIn(start(), "x", build.integer("1")), var("x"))), 5u);
  // A whole query counts its initialisers, function bodies and body.
  CompiledQuery compiled("declare variable $v := (1, 2); declare function local:f() { 3 }; 4");
  // The initialiser (1, 2) gives 3, the function body 1 and the query body 1.
  EXPECT_EQ(ASTCounter::count(compiled.query()), 5u);
}

TEST_F(VariableWalkersTest, UsesAreWeightedByHowOftenTheirPartRuns) {
  struct UseCase {
    const char* what;
    ASTNode* tree;
    uint32_t uses;
  };
  // The uses in a part are multiplied by the most times it can run. A for clause over $s, typed
  // 2..5, runs its return 5 times, while the binding expression itself runs once. In $e/self::x/$a
  // the two elements yield at most one node each, hence 2, but a child step has no upper bound,
  // hence unlimited. Adding one more use to unlimited leaves it there.
  const UseCase cases[] = {
      {"$a", var("a"), 1},
      {"($a, $a)", build.sequence({var("a"), var("a")}), 2},
      {"for $i in (1, 2, 3) return $a",
       flwor(forIn(start(), "i", build.sequence({build.integer("1"), build.integer("2"), build.integer("3")})),
             var("a")),
       3},
      {"let $x := $a return ($a, $x)", flwor(let(start(), "x", var("a")), build.sequence({var("a"), var("x")})), 2},
      {"for $i in $s return ($i, $a)", flwor(forIn(start(), "i", var("s")), build.sequence({var("i"), var("a")})), 5},
      {"for $i in $s where $i eq $a return $i",
       flwor(where(forIn(start(), "i", var("s")), build.op<Equals>({var("i"), var("a")})), var("i")), 5},
      {"$s[$a]", build.predicate(var("s"), var("a")), 5},
      {"$a/b/c", build.path({var("a"), build.step(XQStep::CHILD, "b"), build.step(XQStep::CHILD, "c")}), 1},
      {"$e/self::x/$a", build.path({var("e"), build.step(XQStep::SELF, "x"), var("a")}), 2},
      {"$e/b/$a", build.path({var("e"), build.step(XQStep::CHILD, "b"), var("a")}), unlimited},
      {"$e/b/$a, $a", build.sequence({build.path({var("e"), build.step(XQStep::CHILD, "b"), var("a")}), var("a")}),
       unlimited},
      // A rebinding by a for clause still counts (an over-estimate, never an under-estimate).
      {"for $a in (1, 2) return $a",
       flwor(forIn(start(), "a", build.sequence({build.integer("1"), build.integer("2")})), var("a")), 2},
  };
  for (const UseCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Compiling comes first because the weights rest on the bounds in the static types.
    EXPECT_EQ(uses("a", build.compile(c.tree)), c.uses);
  }
}

// The case variable is itself named $a, so the reference in its branch means the new binding.
// Unlike the for clause above, this rebinding is not counted at all; the operand and the default
// branch hold no reference to $a.
TEST_F(VariableWalkersTest, ATypeswitchCaseVariableEndsTheScope) {
  ASTNode* tree = build.compile(
      typeswitch(var("s"), {caseOf("a", build.atomicType("integer", SequenceType::OCCURS_ONCE), var("a"))},
                 caseOf(nullptr, nullptr, build.integer("0"))));
  EXPECT_EQ(uses("a", tree), 0u);
}

TEST_F(VariableWalkersTest, CountsSaturate) {
  // The result is the first argument plus the product of the other two: 1 + 2 * 3 = 7.
  EXPECT_EQ(CountVarUse::weigh(1, 2, 3), 7u);
  // Zero uses stay zero even in a part that runs without limit, so a zero factor has to win over
  // the unlimited one.
  EXPECT_EQ(CountVarUse::weigh(4, 0, unlimited), 4u);
  EXPECT_EQ(CountVarUse::weigh(4, 3, 0), 4u);
  EXPECT_EQ(CountVarUse::weigh(unlimited, 1, 1), unlimited);
  // The product is 2 to the power of 32, which would wrap to 0 in 32 bits and give a count of 1.
  // An under-estimate like that would make a costly variable look cheap, so it must saturate.
  EXPECT_EQ(CountVarUse::weigh(1, 0x10000, 0x10000), unlimited);
  // The highest finite count is still exact; one more use reaches the ceiling.
  EXPECT_EQ(CountVarUse::weigh(unlimited - 2, 1, 1), unlimited - 1);
  EXPECT_EQ(CountVarUse::weigh(unlimited - 1, 1, 1), unlimited);
}

/// The variable references and literals of a tree, in walk order.
class Leaves : public ASTVisitor {
public:
  ASTNode* optimizeVariable(XQVariable* item) override {
    // References carry a dollar sign and literals do not, so a substituted value can be told from
    // a reference that was left alone.
    text += (text.empty() ? "$" : " $") + utf8(item->getName());
    return item;
  }
  ASTNode* optimizeLiteral(XQLiteral* item) override {
    text += (text.empty() ? "" : " ") + utf8(item->getValue());
    return item;
  }
  // Other kinds pass through unchanged and add no text.
  ASTNode* optimizeUnknown(ASTNode* node) override { return node; }
  std::string text;
};

std::string leaves(ASTNode* tree) {
  Leaves walk;
  walk.optimize(tree);
  return walk.text;
}

/// What a dry run of substituting `value` for `$a` over `tree` reports.
struct DryRun {
  // True when a reference was met that the value could replace; one inside a capturing clause does
  // not count.
  bool found;
  bool success;
  std::ptrdiff_t sizeDelta;
};

TEST_F(VariableWalkersTest, ADryRunReportsCaptureAndFocusChanges) {
  const auto dryRun = [this](ASTNode* tree, ASTNode* value) {
    InlineVar walker(&context);
    // Each call gets a fresh walker, so no result carries over from an earlier case.
    walker.setVariable(nullptr, pooled("a"), build.compile(value));
    // The returned tree is dropped, as a dry run is asked only for its findings.
    walker.run(build.compile(tree), /*dryRun=*/true);
    return DryRun{walker.getFound(), walker.getSuccess(), walker.getSizeDelta()};
  };
  // A plain reference: found, with the value's size less one per reference.
  ASTNode* value = build.compile(build.op<Plus>({var("a"), build.integer("1")}));
  // The value reads $a itself. That is no capture, because nothing between the root and the
  // references binds $a anew.
  DryRun plain = dryRun(build.sequence({var("a"), var("a")}), value);
  EXPECT_TRUE(plain.found && plain.success);
  // Each reference is one node and gives way to the whole value. With a value of 3 nodes, the two
  // references add 2 * (3 - 1) = 4.
  EXPECT_EQ(plain.sizeDelta, 2 * static_cast<std::ptrdiff_t>(ASTCounter::count(value) - 1));
  // The value reads $s, which the for clause rebinds around the reference.
  DryRun captured = dryRun(flwor(forIn(start(), "s", build.sequence({build.integer("1"), build.integer("2")})),
                                 build.sequence({var("s"), var("a")})),
                           var("s"));
  // Moved under the for clause, the value's $s would mean the clause's single item and no longer
  // the outer sequence.
  EXPECT_FALSE(captured.found);
  EXPECT_FALSE(captured.success);
  // A value reading the focus may not move into a predicate or a later step.
  DryRun predicate = dryRun(build.predicate(var("e"), var("a")), build.contextItem());
  EXPECT_FALSE(predicate.success);
  // The reference is the second step, which runs with each element of $e as its focus, so the
  // context item would change its meaning.
  DryRun step = dryRun(build.path({var("e"), var("a")}), build.contextItem());
  EXPECT_FALSE(step.success);
  // The first step runs with the focus of the path as a whole, so here the context item keeps its
  // meaning.
  DryRun firstStep = dryRun(build.path({var("a"), build.step(XQStep::CHILD, "b")}), build.contextItem());
  EXPECT_TRUE(firstStep.found && firstStep.success);
}

TEST_F(VariableWalkersTest, SubstitutionStopsAtRebindingsAndResumesAfterThem) {
  context.setContextItemType(StaticType(StaticType::ELEMENT_TYPE, 1, 1));
  // (some $a in $s satisfies $a,
  //  for $x in ($a, $a) return ($x, let $a := "w" return $a), $a)
  ASTNode* tree = build.compile(build.sequence({
      quantified(XQQuantified::SOME, forIn(start(), "a", var("s")), var("a")),
      flwor(forIn(start(), "x", build.sequence({var("a"), var("a")})),
            build.sequence({var("x"), flwor(let(start(), "a", build.string("w")), var("a"))})),
      var("a"),
  }));
  InlineVar walker(&context);
  walker.setVariable(nullptr, pooled("a"), build.compile(build.string("v")));
  walker.setLetTuple(nullptr, false);
  // The result is assigned back because the root may be replaced as well.
  tree = walker.run(tree, /*dryRun=*/false);
  // Read in walk order: `$s $a` is the quantified expression, whose own $a stays. `v v` is the
  // source of the for clause, still in the outer scope. `$x w $a` is its return, where the inner
  // let binds $a to "w". The last `v` shows that substitution resumes once those scopes have
  // ended.
  EXPECT_EQ(leaves(tree), "$s $a v v $x w $a v");
  EXPECT_TRUE(walker.getSuccess());
}

TEST(FunctionReferenceFinderTest, FindsWhatTheInitialisersAndTheBodyReach) {
  CompiledQuery compiled(
      "declare function local:f() { 1 }; declare function local:g() { local:h() };"
      "declare function local:h() { 2 }; declare function local:unused() { local:h() };"
      "declare variable $v := local:f(); local:g()");
  FunctionReferenceFinder finder;
  // This walk covers the initialisers and the body but does not enter the functions they call. It
  // finds f through $v and g through the body, but not h, which is called inside g.
  finder.optimize(compiled.query());
  std::set<std::string> found;
  // Gathered in a set, so the test does not depend on the order in which functions are found.
  for (const XQUserFunction* function : finder.getFound()) found.insert(utf8(function->getName()));
  EXPECT_EQ(found, (std::set<std::string>{"f", "g"}));
  // Follows the calls inside the functions found so far, which adds h by way of g. The function
  // `unused` also calls h but stays out, since nothing reached calls it.
  finder.drainPending();
  found.clear();
  for (const XQUserFunction* function : finder.getFound()) found.insert(utf8(function->getName()));
  EXPECT_EQ(found, (std::set<std::string>{"f", "g", "h"}));
  EXPECT_TRUE(finder.getPending().empty());
}

}  // namespace
}  // namespace vt
