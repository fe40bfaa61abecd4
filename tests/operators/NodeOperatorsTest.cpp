// Node comparisons and the node-set operators over the compact store: identity,
// order across documents, and union, intersect and except tables.
#include <vantor/ast/XQDocumentOrder.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/operators/Except.hpp>
#include <vantor/operators/Intersect.hpp>
#include <vantor/operators/NodeComparison.hpp>
#include <vantor/operators/OrderComparison.hpp>
#include <vantor/operators/Union.hpp>

#include "support/DocumentFixture.hpp"
#include "support/TestSupport.hpp"

#include <functional>

namespace vt {
namespace {

using Labels = std::vector<std::string>;

class NodeOperatorsTest : public DocumentFixture {
protected:
  // Both documents are parsed before the body looks up nodes in them. Document order within the
  // first is r, a, b, c; `s` belongs to a tree of its own.
  NodeOperatorsTest() : doc(parse("<r><a/><b/><c/></r>")), other(parse("<s/>", "file:///test/other.xml")) {
    a = first(doc, {child("r"), child("a")});
    b = first(doc, {child("r"), child("b")});
    c = first(doc, {child("r"), child("c")});
    s = first(other, {child("s")});
  }
  // Built by hand because the constructor takes the direction between the operands and the memory
  // manager. The operands are never swapped: with `before` false the question is whether x comes
  // after y.
  ASTNode* order(bool before, ASTNode* x, ASTNode* y) {
    const VectorOfASTNodes args({x, y}, VantorAllocator<ASTNode*>(build.mm()));
    return new (build.mm()) OrderComparison(args, before, build.mm());
  }
  // "()" keeps an empty result apart from "false", which the comparisons with an empty operand
  // depend on.
  std::string answer(ASTNode* node) {
    const Labels items = labels(build.compile(node));
    return items.empty() ? "()" : items.front();
  }

  // The documents must stay declared before the nodes, as members are initialized in this order.
  Node::Ptr doc, other, a, b, c, s;
};

TEST_F(NodeOperatorsTest, IdentityAndOrderWithinAndAcrossDocuments) {
  struct Case {
    const char* name;
    std::function<ASTNode*()> expr;
    const char* expected;
  };
  // The row with an empty first operand has a raising second one, so it also shows that the second
  // is not evaluated. A node compared with itself is neither before nor after, so both directions
  // give false.
  const Case cases[] = {
      {"$a is $a", [&] { return build.op<NodeComparison>({one(a), one(a)}); }, "true"},
      {"$a is $b", [&] { return build.op<NodeComparison>({one(a), one(b)}); }, "false"},
      {"$a is ()", [&] { return build.op<NodeComparison>({one(a), build.sequence()}); }, "()"},
      {"() is $a", [&] { return build.op<NodeComparison>({build.sequence(), build.throwing()}); }, "()"},
      {"$a << $b", [&] { return order(true, one(a), one(b)); }, "true"},
      {"$a >> $b", [&] { return order(false, one(a), one(b)); }, "false"},
      {"$a << $a", [&] { return order(true, one(a), one(a)); }, "false"},
      {"$a >> $a", [&] { return order(false, one(a), one(a)); }, "false"},
  };
  // The loop variable hides the member node `c` inside the body.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(answer(c.expr()), c.expected);
  }
  // Nodes of two documents: one is consistently before the other, and no node is both.
  const bool sFirst = answer(order(true, one(s), one(a))) == "true";
  // Which document comes first is not fixed, so the test asks once and derives the rest. If s << a
  // is true, then a << s and s >> c must be false; `c` shares a document with `a` and has to lie
  // on the same side of `s`.
  EXPECT_EQ(answer(order(true, one(a), one(s))), sFirst ? "false" : "true");
  EXPECT_EQ(answer(order(false, one(s), one(c))), sFirst ? "false" : "true");
  EXPECT_EQ(answer(build.op<NodeComparison>({one(s), one(doc)})), "false");
}

TEST_F(NodeOperatorsTest, OperandsThatAreNotSingleNodesAreTypeErrors) {
  // An item that is no node and a sequence of two nodes are both refused with the same code.
  EXPECT_EQ(errorOf(build.op<NodeComparison>({build.integer("1"), one(a)})), "XPTY0004");
  EXPECT_EQ(errorOf(build.op<NodeComparison>({nodes({a, b}), one(a)})), "XPTY0004");
  EXPECT_EQ(errorOf(build.op<Union>({build.integer("1"), one(a)})), "XPTY0004");
  // The first operand holds a node here, because an empty one would keep the second from being
  // evaluated.
  EXPECT_EQ(errorOf(build.op<Except>({one(a), build.integer("1")})), "XPTY0004");
}

TEST_F(NodeOperatorsTest, SetOperatorsGiveDocumentOrderWithoutDuplicates) {
  struct Case {
    const char* name;
    std::function<ASTNode*()> expr;
    Labels expected;
  };
  // Operands are given out of order and with repeats on purpose. (c, b) | (a, c) meets c twice and
  // must give a, b, c. (c, a, c) except () removes nothing, yet still has to be sorted and freed
  // of its duplicate. Across documents only `s` is in both operands, so `a` and `c` drop out.
  const Case cases[] = {
      {"$a | $a", [&] { return build.op<Union>({one(a), one(a)}); }, {"a"}},
      {"($c, $a) union ()", [&] { return build.op<Union>({nodes({c, a}), build.sequence()}); }, {"a", "c"}},
      {"($c, $b) | ($a, $c)", [&] { return build.op<Union>({nodes({c, b}), nodes({a, c})}); }, {"a", "b", "c"}},
      {"$x except $x", [&] { return build.op<Except>({nodes({c, a}), nodes({a, c})}); }, {}},
      {"$x except ()", [&] { return build.op<Except>({nodes({c, a, c}), build.sequence()}); }, {"a", "c"}},
      {"($a, $b, $c) except $b", [&] { return build.op<Except>({nodes({c, b, a}), one(b)}); }, {"a", "c"}},
      {"$x intersect $x", [&] { return build.op<Intersect>({nodes({c, a, a}), nodes({a, c})}); }, {"a", "c"}},
      {"($a, $b) intersect ($b, $c)", [&] { return build.op<Intersect>({nodes({b, a}), nodes({c, b})}); }, {"b"}},
      {"() intersect $a", [&] { return build.op<Intersect>({build.sequence(), one(a)}); }, {}},
      {"across documents", [&] { return build.op<Intersect>({nodes({s, a}), nodes({s, c})}); }, {"s"}},
  };
  // The closures above were written outside this scope, so their `c` is the member node and not
  // the case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(labels(build.compile(c.expr())), c.expected);
  }
}

TEST_F(NodeOperatorsTest, TheSecondOperandIsNotEvaluatedForAnEmptyFirst) {
  // The second operand raises when evaluated, so an empty list proves it was never reached.
  EXPECT_EQ(labels(build.compile(build.op<Except>({build.sequence(), build.throwing()}))), Labels{});
  EXPECT_EQ(labels(build.compile(build.op<Intersect>({build.sequence(), build.throwing()}))), Labels{});
}

TEST_F(NodeOperatorsTest, UnorderedSetOperatorsOnlyDropDuplicates) {
  // The ordering has to enclose the union while it is resolved, since that is when the sort is
  // added or left out.
  ASTNode* node = build.compile(
      build.ordering(StaticContext::NODES_UNORDERED, build.op<Union>({nodes({c, b}), nodes({a, c})})));
  // Order of first appearance: c and b from the first operand, then a from the second, whose c is
  // already known. Sorted, it would be a, b, c.
  EXPECT_EQ(labels(node), (Labels{"c", "b", "a"}));
}

TEST_F(NodeOperatorsTest, StaticCardinalities) {
  const StaticType oneNode(StaticType::ELEMENT_TYPE, 1, 1);
  const StaticType optionalNode(StaticType::ELEMENT_TYPE, 0, 1);
  struct Case {
    const char* name;
    ASTNode* expr;
    unsigned int min, max;
  };
  // A union of two single nodes has one item when they are the same node and two when they differ.
  // Except and intersect can lose the node of the first operand but never add one, hence 0 to 1.
  const Case cases[] = {
      {"one | one", build.op<Union>({build.ofType(oneNode), build.ofType(oneNode)}), 1, 2},
      {"one except optional", build.op<Except>({build.ofType(oneNode), build.ofType(optionalNode)}), 0, 1},
      {"one intersect one", build.op<Intersect>({build.ofType(oneNode), build.ofType(oneNode)}), 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the static types count here; nothing is evaluated.
    const StaticType& type = build.compile(c.expr)->getStaticAnalysis().getStaticType();
    EXPECT_EQ(type.getMin(), c.min);
    EXPECT_EQ(type.getMax(), c.max);
  }
}

TEST_F(NodeOperatorsTest, PlansNameTheOperators) {
  const std::string text = plan(build.compile(order(true, one(a), one(b))));
  // The tag is left open in the search text, so further attributes may follow `before`.
  EXPECT_NE(text.find("<OrderComparison before=\"true\""), std::string::npos) << text;
  const std::string unionPlan = plan(build.compile(build.op<Union>({nodes({a}), nodes({b})})));
  // The sort is a node of its own in the plan beside the union, which by itself only drops
  // duplicates.
  EXPECT_NE(unionPlan.find("<DocumentOrder>"), std::string::npos) << unionPlan;
  EXPECT_NE(unionPlan.find("<Union>"), std::string::npos) << unionPlan;
}

}  // namespace
}  // namespace vt
