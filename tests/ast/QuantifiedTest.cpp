// Some and every: the answers over empty and non-empty in-clauses, the
// short circuit proven by evaluation counts and by errors never raised, and
// the effective boolean value of the satisfies expression.
#include <vantor/operators/Divide.hpp>
#include <vantor/operators/GreaterThan.hpp>
#include <vantor/operators/Plus.hpp>
#include <vantor/operators/Equals.hpp>

#include "FlworTest.hpp"
#include "support/TestItems.hpp"

namespace vt {
namespace {

// Runs quantified expressions over for-clauses and observes both the answer and how far the
// evaluation went. A test chains its clauses from start(), and quantify compiles them with a
// satisfies expression and returns the answer as text. The predicates look up x in the dynamic
// context, so the clauses must bind that name. Progress is seen through a counter owned by the
// test, or through a division by zero that raises an error if it is reached.
class QuantifiedTest : public FlworTest {
protected:
  std::string quantify(XQQuantified::Type type, TupleNode* clauses, ASTNode* satisfies) {
    return answer(build.compile(quantified(type, clauses, satisfies)));
  }
  // The lambda copies n but reads the dynamic context through this; the counter is passed as a
  // pointer and must outlive the evaluation.
  TestExpression* equalsTo(int n, int* evaluations) {
    return test("x", [this, n](const Item::Ptr& v) { return intOf(v, dynamic.get()) == n; }, evaluations);
  }
  TestExpression* below(int n, int* evaluations) {
    return test("x", [this, n](const Item::Ptr& v) { return intOf(v, dynamic.get()) < n; }, evaluations);
  }
  /// 1 div $x gt 0
  ASTNode* reciprocalPositive() {
    // For x = 1 this is true; for x = 0 the division raises FOAR0001, which reveals that the item
    // was reached.
    return op<GreaterThan>({op<Divide>({build.integer("1"), var("x")}), build.integer("0")});
  }
};

// With no tuples the answer is the neutral one, false for some and true for every, without a
// single test. Over (1, 2, 3) the value 2 decides in both forms, so the count is 2 and a full walk
// would give 3. In the last two rows no tuple decides, and both are visited.
TEST_F(QuantifiedTest, EachStopsAtTheFirstTupleThatDecides) {
  const struct {
    const char* what;
    XQQuantified::Type type;
    std::vector<int> in;
    bool below;  // satisfies $x lt 2, else $x eq 2
    const char* answer;
    int evaluations;
  } cases[] = {
      {"some over ()", XQQuantified::SOME, {}, false, "false", 0},
      {"every over ()", XQQuantified::EVERY, {}, false, "true", 0},
      {"some $x in (1, 2, 3) satisfies $x eq 2", XQQuantified::SOME, {1, 2, 3}, false, "true", 2},
      {"every $x in (1, 2, 3) satisfies $x lt 2", XQQuantified::EVERY, {1, 2, 3}, true, "false", 2},
      {"some $x in (1, 3) satisfies $x eq 2", XQQuantified::SOME, {1, 3}, false, "false", 2},
      {"every $x in (0, 1) satisfies $x lt 2", XQQuantified::EVERY, {0, 1}, true, "true", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh counter for each row keeps the counts from adding up across cases.
    int evaluations = 0;
    ASTNode* satisfies = c.below ? below(2, &evaluations) : equalsTo(2, &evaluations);
    EXPECT_EQ(quantify(c.type, forIn(start(), "x", ints(c.in)), satisfies), c.answer);
    EXPECT_EQ(evaluations, c.evaluations);
  }
}

// Over (1, 0) the 1 already makes some true, so the 0 is not divided by. With 0 in front the error
// comes before there is any answer.
TEST_F(QuantifiedTest, LaterItemsAreNeverComputedOnceTheAnswerIsKnown) {
  EXPECT_EQ(quantify(XQQuantified::SOME, forIn(start(), "x", ints({1, 0})), reciprocalPositive()), "true");
  EXPECT_EQ(errorCode([&] { quantify(XQQuantified::EVERY, forIn(start(), "x", ints({0, 1})), reciprocalPositive()); }),
            "FOAR0001");
  const VariableStore* before = dynamic->getVariableStore();
  EXPECT_EQ(errorCode([&] { quantify(XQQuantified::SOME, forIn(start(), "x", ints({0, 1})), reciprocalPositive()); }),
            "FOAR0001");
  // The error leaves the evaluation while $x is bound. The context must have its earlier variable
  // store back, or later lookups would go through a tuple that is finished.
  EXPECT_EQ(dynamic->getVariableStore(), before);
}

TEST_F(QuantifiedTest, SeveralInClausesAndTheResultItem) {
  // some $a in (1, 2), $b in (3, 4) satisfies $a + $b eq 6
  ForTuple* a = forIn(start(), "a", ints({1, 2}));
  // The second clause takes the first as its parent, so b varies fastest: the sums are 4, 5, 5 and
  // 6, and only the last tuple satisfies the test.
  ForTuple* b = forIn(a, "b", ints({3, 4}));
  ASTNode* node = build.compile(quantified(XQQuantified::SOME, b,
                                           op<Equals>({op<Plus>({var("a"), var("b")}), build.integer("6")})));
  EXPECT_EQ(evalTyped(node), Texts{"boolean:true"});
  const StaticType& type = node->getStaticAnalysis().getStaticType();
  EXPECT_EQ(type.getFlags(), StaticType::BOOLEAN_TYPE);
  EXPECT_EQ(type.getMin(), 1u);
  EXPECT_EQ(type.getMax(), 1u);
  // Both variables are bound by the clauses inside the expression, so none may be reported as used
  // from outside.
  EXPECT_FALSE(node->getStaticAnalysis().isVariableUsed());
}

// Two integers have no effective boolean value and raise FORG0006. A sequence that starts with a
// node counts as true whatever the node contains, and an empty one counts as false.
TEST_F(QuantifiedTest, TheSatisfiesExpressionCountsByItsEffectiveBooleanValue) {
  EXPECT_EQ(errorCode([&] {
              quantify(XQQuantified::SOME, forIn(start(), "x", ints({1})), build.items({integer(1), integer(2)}));
            }),
            "FORG0006");
  Item::Ptr node(new TestNode(Node::element_string, 1));
  EXPECT_EQ(quantify(XQQuantified::EVERY, forIn(start(), "x", ints({1, 2})), build.items({node})), "true");
  EXPECT_EQ(quantify(XQQuantified::SOME, forIn(start(), "x", ints({1, 2})), build.sequence()), "false");
}

}  // namespace
}  // namespace vt
