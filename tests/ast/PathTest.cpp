// Paths, axis steps, predicates and document order over the compact store:
// the rewrites at typing, the node checks, positions and duplicate removal.
#include <vantor/ast/XQDocumentOrder.hpp>
#include <vantor/ast/XQNav.hpp>
#include <vantor/ast/XQPredicate.hpp>
#include <vantor/ast/XQStep.hpp>
#include <vantor/axis/NodeTest.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/operators/Union.hpp>

#include "support/DocumentFixture.hpp"
#include "support/TestSupport.hpp"

#include <limits>

namespace vt {
namespace {

using Labels = std::vector<std::string>;

const char* const book =
    "<book><sec><para>p1</para><para>p2<sec><para>p3</para></sec></para></sec>"
    "<sec id='s2'><title>t</title><para>p4</para></sec></book>";

class PathTest : public DocumentFixture {
protected:
  PathTest() : doc(parse(book)) {}

  /// $doc followed by `steps`, compiled.
  ASTNode* fromDoc(const std::vector<ASTNode*>& steps) {
    std::vector<ASTNode*> all{one(doc)};
    all.insert(all.end(), steps.begin(), steps.end());
    return build.compile(build.path(all));
  }
  /// The path inside a compiled path's document-order node, or null when it is gone.
  static const XQNav* navOf(const ASTNode* node) {
    if (const XQDocumentOrder* order = astCastIf<XQDocumentOrder>(node)) node = order->getExpression();
    return astCastIf<XQNav>(node);
  }
  XQStep* anyDescendantOrSelf() { return build.step(XQStep::DESCENDANT_OR_SELF, nullptr); }
  /// A number of the context size, as fn:last() would be.
  ASTNode* last() {
    TestExpression* node = build.expression(
        [this](DynamicContext* c) {
          return Result(Item::Ptr(c->getItemFactory()->createInteger(int(c->getContextSize()), c)));
        },
        StaticType(StaticType::DECIMAL_TYPE));
    node->analysis().contextSizeUsed(true);
    return node;
  }
  /// The context position, as fn:position() would be.
  ASTNode* position() {
    TestExpression* node = build.expression(
        [this](DynamicContext* c) {
          return Result(Item::Ptr(c->getItemFactory()->createInteger(int(c->getContextPosition()), c)));
        },
        StaticType(StaticType::DECIMAL_TYPE));
    node->analysis().contextPositionUsed(true);
    return node;
  }
  ASTNode* number(const char* type, const char* text) { return build.literal(type, text); }
  /// A string of the labels, for readable expectations.
  std::string joined(const ASTNode* node) {
    std::string out;
    for (const std::string& l : labels(node)) out += (out.empty() ? "" : " ") + l;
    return out;
  }
  std::string paraTexts(const ASTNode* node) {
    std::string out;
    Result result = node->createResult(&context, 0);
    while (const Item::Ptr item = result->next(&context))
      out += (out.empty() ? "" : " ") +
             utf8(static_cast<const Node*>(item.get())->dmStringValue(&context)).substr(0, 2);
    return out;
  }

  Node::Ptr doc;
};

TEST_F(PathTest, DoubleSlashBecomesTheDescendantAxisUnlessAPredicateCountsPositions) {
  ASTNode* plain = fromDoc({anyDescendantOrSelf(), child("para")});
  const std::string plainPlan = plan(plain);
  EXPECT_NE(plainPlan.find("axis=\"descendant\""), std::string::npos) << plainPlan;
  EXPECT_EQ(plainPlan.find("descendant-or-self"), std::string::npos) << plainPlan;
  // Nested paras come in document order without a sort: the path is in order by its steps.
  EXPECT_EQ(plainPlan.find("DocumentOrder"), std::string::npos) << plainPlan;
  EXPECT_EQ(paraTexts(plain), "p1 p2 p3 p4");

  ASTNode* positional = fromDoc({anyDescendantOrSelf(), build.predicate(child("para"), build.integer("1"))});
  const std::string positionalPlan = plan(positional);
  EXPECT_NE(positionalPlan.find("axis=\"descendant-or-self\""), std::string::npos) << positionalPlan;
  EXPECT_NE(positionalPlan.find("axis=\"child\""), std::string::npos) << positionalPlan;
  // The first para child of every element: p1 (first in sec) and p3 (first in the inner sec) and p4.
  EXPECT_EQ(paraTexts(positional), "p1 p3 p4");
  const XQNav* nav = navOf(positional);
  ASSERT_NE(nav, nullptr);
  EXPECT_TRUE(astCast<XQStep>(nav->getSteps()[1].step)->getNodeTest()->getHasChildren());

  // A boolean predicate keeps the rewrite; the result stays in document order.
  ASTNode* filtered = fromDoc({anyDescendantOrSelf(), build.predicate(child("para"), build.step(XQStep::CHILD, "sec"))});
  EXPECT_EQ(plan(filtered).find("descendant-or-self"), std::string::npos);
  EXPECT_EQ(paraTexts(filtered), "p2");
}

TEST_F(PathTest, AKindWildcardBeforeAnAttributeStepIsNarrowedToElements) {
  ASTNode* node = fromDoc({anyDescendantOrSelf(), build.step(XQStep::ATTRIBUTE, "id")});
  const XQNav* nav = navOf(node);
  ASSERT_NE(nav, nullptr);
  const NodeTest* test = astCast<XQStep>(nav->getSteps()[1].step)->getNodeTest();
  EXPECT_FALSE(test->getTypeWildcard());
  EXPECT_EQ(test->getNodeType(), Node::element_string);
  EXPECT_EQ(joined(node), "@id");
}

TEST_F(PathTest, EarlierStepsGoOnlyWhenTheyCertainlyYieldNodes) {
  const Node::Ptr title = first(doc, {anyDescendantOrSelf(), child("title")});
  struct Case {
    const char* name;
    std::function<ASTNode*()> firstStep;
    const char* error;   // nullptr: evaluates to `value`
    const char* value;
    bool dropped;
  };
  const Case cases[] = {
      {"one document node", [&] { return one(doc); }, nullptr, "title", true},
      // No a below the document: the path is empty, not $x.
      {"a step that may be empty", [&] { return build.path({one(doc), child("missing")}); }, nullptr, "", false},
      {"atomic values", [&] { return build.sequence({build.integer("1"), build.integer("2")}); }, "XPTY0019", "",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASTNode* node = build.compile(build.path({c.firstStep(), one(title)}));
    if (c.error != nullptr) {
      EXPECT_EQ(errorOf(node, false), c.error);
      continue;
    }
    EXPECT_EQ(joined(node), c.value);
    EXPECT_EQ(navOf(node) == nullptr || navOf(node)->getSteps().size() == 1, c.dropped);
  }
}

TEST_F(PathTest, StepsCheckTheirContextAndTheItemsTheyYield) {
  const Item::Ptr one1 = context.getItemFactory()->createInteger(1, &context);
  struct Case {
    const char* name;
    std::function<ASTNode*()> expr;
    const char* code;
  };
  const Case cases[] = {
      {"(1)/./a: the check comes before the step",
       [&] { return build.path({build.sequence({build.integer("1")}), build.contextItem(), child("a")}); },
       "XPTY0019"},
      {"(1, 2)/a", [&] { return build.path({build.sequence({build.integer("1"), build.integer("2")}), child("a")}); },
       "XPTY0019"},
      {"(1, 2)/string()",
       [&] { return build.path({build.sequence({build.integer("1"), build.integer("2")}), build.call("string")}); },
       "XPTY0019"},
      {"sec/(1, .) mixes values and nodes",
       [&] {
         return build.path({one(doc), anyDescendantOrSelf(), child("sec"),
                            build.sequence({build.integer("1"), build.contextItem()})});
       },
       "XPTY0018"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(errorOf(c.expr()), c.code);
  }

  // A step whose context item is atomic, with no check before it.
  context.setContextItem(one1);
  EXPECT_EQ(errorOf(child("a")), "XPTY0020");
  // No context item at all is known statically.
  context.setContextItemType(StaticType());
  EXPECT_EQ(errorOf(child("a")), "XPDY0002");
}

TEST_F(PathTest, ResultsAreInDocumentOrderWithoutDuplicates) {
  const Node::Ptr p1 = first(doc, {anyDescendantOrSelf(), child("para")});
  const Node::Ptr title = first(doc, {anyDescendantOrSelf(), child("title")});
  const Node::Ptr s2 = first(title, {build.step(XQStep::PARENT, nullptr)});
  // Siblings' parent once; parents of nodes given out of order come sorted.
  EXPECT_EQ(joined(build.compile(build.path({nodes({title, title}), build.step(XQStep::PARENT, nullptr)}))), "sec");
  ASTNode* parents = build.compile(build.path({nodes({title, p1}), build.step(XQStep::PARENT, nullptr)}));
  EXPECT_EQ(labels(parents), (Labels{"sec", "sec"}));
  {
    Result result = parents->createResult(&context, 0);
    const Item::Ptr firstParent = result->next(&context);
    EXPECT_FALSE(static_cast<const Node*>(firstParent.get())->equals(s2));
  }
  // Ancestors arrive nearest first; the path sorts them.
  EXPECT_EQ(joined(build.compile(build.path({one(p1), build.step(XQStep::ANCESTOR, "*")}))), "book sec");
  // Inside unordered, ancestors stay in axis order and each comes once.
  ASTNode* unordered = build.compile(build.ordering(
      StaticContext::NODES_UNORDERED,
      build.path({nodes({p1, p1}), build.step(XQStep::ANCESTOR_OR_SELF, "*")})));
  EXPECT_EQ(joined(unordered), "para sec book");
  // Atomic values pass a path's duplicate removal unchanged.
  EXPECT_EQ(joined(build.compile(build.path({one(doc), build.sequence({build.integer("1"), build.integer("1")})}))),
            "1 1");
}

TEST_F(PathTest, UniqueNodesRefuseAValueAfterNodes) {
  const Node::Ptr p1 = first(doc, {anyDescendantOrSelf(), child("para")});
  const Item::Ptr value = context.getItemFactory()->createInteger(1, &context);
  ASTNode* mixed = build.items({Item::Ptr(p1), value}, nullptr, StaticType(StaticType::NODE_TYPE, 0, 2));
  XQDocumentOrder* unique = new (build.mm()) XQDocumentOrder(mixed, /*unordered=*/true, build.mm());
  EXPECT_EQ(errorOf(unique, /*compile=*/false), "XPTY0018");
}

TEST_F(PathTest, NumericPredicatesSelectByPosition) {
  struct Case {
    const char* name;
    std::function<ASTNode*()> predicate;
    const char* expected;  // "error CODE" for an error
  };
  const Case cases[] = {
      {"2", [&] { return build.integer("2"); }, "p2"},
      {"2.0", [&] { return number("decimal", "2.0"); }, "p2"},
      {"2e0", [&] { return number("double", "2e0"); }, "p2"},
      {"0", [&] { return build.integer("0"); }, ""},
      {"-1", [&] { return build.integer("-1"); }, ""},
      {"1.5", [&] { return number("decimal", "1.5"); }, ""},
      {"NaN", [&] { return number("double", "NaN"); }, ""},
      {"INF", [&] { return number("double", "INF"); }, ""},
      {"1e300", [&] { return number("double", "1e300"); }, ""},
      {"5 beyond the input", [&] { return build.integer("5"); }, ""},
      {"last()", [&] { return last(); }, "p4"},
      {"()", [&] { return build.sequence(); }, ""},
      {"(1, 2)", [&] { return build.sequence({build.integer("1"), build.integer("2")}); }, "error FORG0006"},
      {"position() = last() - 1 as a number", [&] { return position(); }, "p1 p2 p3 p4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASTNode* allParas = build.path({one(doc), build.step(XQStep::DESCENDANT, "para")});
    ASTNode* node = build.predicate(allParas, c.predicate());
    const std::string expected = c.expected;
    if (expected.rfind("error ", 0) == 0) {
      EXPECT_EQ(errorOf(node), expected.substr(6));
      continue;
    }
    EXPECT_EQ(paraTexts(build.compile(node)), expected);
  }
}

TEST_F(PathTest, AVariablePredicateIsEvaluatedOncePerFilter) {
  const Item::Ptr yes = context.getItemFactory()->createBoolean(true, &context);
  const Item::Ptr two = context.getItemFactory()->createInteger(2, &context);
  const Item::Ptr no = context.getItemFactory()->createBoolean(false, &context);
  struct Case {
    Item::Ptr value;
    StaticType type;
    const char* expected;
  };
  const Case cases[] = {
      {yes, StaticType(StaticType::BOOLEAN_TYPE), "p1 p2 p3 p4"},
      {no, StaticType(StaticType::BOOLEAN_TYPE), ""},
      // A number or a string: positions are compared, yet the value is read once.
      {two, StaticType(StaticType::DECIMAL_TYPE | StaticType::STRING_TYPE), "p2"},
      {two, StaticType(StaticType::DECIMAL_TYPE), "p2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    int evaluations = 0;
    ASTNode* input = build.path({one(doc), build.step(XQStep::DESCENDANT, "para")});
    ASTNode* node = build.compile(build.predicate(input, bound({c.value}, c.type, &evaluations)));
    EXPECT_EQ(paraTexts(node), c.expected);
    EXPECT_EQ(evaluations, 1);
  }
}

TEST_F(PathTest, PredicatesOfReverseAxesCountFromTheNearestNode) {
  const Node::Ptr p3 = first(doc, {build.step(XQStep::DESCENDANT, "para"), build.step(XQStep::DESCENDANT, "para")});
  EXPECT_EQ(utf8(p3->dmStringValue(&context)), "p3");
  struct Case {
    XQStep::Axis axis;
    const char* position;
    const char* expected;
  };
  const Case cases[] = {
      {XQStep::ANCESTOR, "1", "sec"},         // the inner sec
      {XQStep::ANCESTOR, "3", "sec"},         // the outer sec
      {XQStep::ANCESTOR, "4", "book"},
      {XQStep::ANCESTOR_OR_SELF, "1", "para"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    ASTNode* step = build.predicate(build.step(c.axis, "*"), build.integer(c.position), /*reverse=*/true);
    ASTNode* node = build.compile(build.path({one(p3), new (build.mm()) XQDocumentOrder(step, build.mm())}));
    EXPECT_EQ(joined(node), c.expected);
  }
  // The second ancestor of p3 is the para p2, which the first two labels cannot tell apart from p3's parent.
  ASTNode* second = build.compile(
      build.path({one(p3), build.predicate(build.step(XQStep::ANCESTOR, "*"), build.integer("2"), true)}));
  EXPECT_EQ(paraTexts(second), "p2");
}

}  // namespace
}  // namespace vt
