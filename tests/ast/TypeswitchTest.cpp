// Typeswitch: the choice of a constant operand's case at compile time and
// the let or plain rewrite of a lone default, pruning by static type,
// forgotten variables, the updating rules, the run-time choice, the
// instance-of pattern and errors of case types at the case.
#include <vantor/items/QualifiedName.hpp>
#include <vantor/update/PendingUpdateList.hpp>

#include "FlworTest.hpp"
#include "support/EventRecorder.hpp"
#include "support/TestItems.hpp"

#include <xercesc/validators/schema/SchemaSymbols.hpp>

namespace vt {
namespace {

using Case = XQTypeswitch::Case;

class TypeswitchTest : public FlworTest {
protected:
  SequenceType* integers(SequenceType::OccurrenceIndicator occurrence = SequenceType::OCCURS_ONCE) {
    return build.atomicType("integer", occurrence);
  }
  SequenceType* strings() { return build.atomicType("string", SequenceType::OCCURS_ONCE); }
  // Tests for an element without naming one, so an operand typed as exactly one element is known
  // to match it.
  SequenceType* elements() {
    return build.kindType(SequenceType::ItemType::ELEMENT_TEST, SequenceType::OCCURS_ONCE);
  }
  /// An operand that must be evaluated at run time, typed `type`.
  TestExpression* dynamicOperand(const std::vector<Item::Ptr>& values, int* evaluations = nullptr,
                                 const StaticType& type = StaticType(StaticType::ITEM_TYPE, 0, StaticType::UNLIMITED)) {
    TestExpression* node = build.items(values, evaluations, type);
    // Forbids dropping or precomputing the operand. Without it, a typeswitch whose answer is known
    // from the static type could be folded away, and the tests of the remaining node would have
    // nothing to look at.
    node->analysis().forceNoFolding(true);
    return node;
  }
  /// instance of `type`, as the parser builds it (boolean literals for fn:true and fn:false).
  XQTypeswitch* instanceOf(ASTNode* operand, SequenceType* type) {
    // The first argument of caseOf names the variable and the second gives the type. A null name
    // binds nothing, and a null type marks the default.
    return typeswitch(operand, {caseOf(nullptr, type, build.boolean(true))}, caseOf(nullptr, nullptr, build.boolean(false)));
  }
};

TEST_F(TypeswitchTest, AConstantOperandChoosesItsCaseAtCompileTime) {
  // typeswitch (1) case $s as xs:string return $s case $i as xs:integer return $i default return ()
  ASTNode* bound = build.compile(typeswitch(
      build.integer("1"), {caseOf("s", strings(), var("s")), caseOf("i", integers(), var("i"))},
      caseOf(nullptr, nullptr, build.sequence())));
  // The typeswitch is gone: a return over a let that binds the operand to the chosen case's
  // variable takes its place.
  const XQReturn* let = astCastIf<XQReturn>(bound);
  ASSERT_NE(let, nullptr);
  // Only $i is bound. The string case was ruled out together with its variable $s.
  EXPECT_EQ(chain(let->getParent()), "context let:i");
  EXPECT_TRUE(XQVariable::isInstance(let->getExpression()));
  // A let passes on exactly one tuple, so the return expression is evaluated once.
  EXPECT_EQ(let->getParent()->getMin(), 1u);
  EXPECT_EQ(let->getParent()->getMax(), 1u);
  // The type of $i comes from the operand. An integer literal has the primitive type xs:decimal,
  // hence the decimal flag.
  const StaticType& type = let->getStaticAnalysis().getStaticType();
  EXPECT_EQ(type.getFlags(), StaticType::DECIMAL_TYPE);
  EXPECT_EQ(eval(bound), Texts{"1"});

  // The same without variables is just the chosen expression.
  ASTNode* plain = build.compile(typeswitch(build.integer("1"),
                                            {caseOf(nullptr, strings(), build.string("s")),
                                             caseOf(nullptr, integers(), build.string("i"))},
                                            caseOf(nullptr, nullptr, build.string("d"))));
  ASSERT_TRUE(XQLiteral::isInstance(plain));
  EXPECT_EQ(eval(plain), Texts{"i"});
  // No case accepts the string, so the default is chosen. It names a variable, and therefore
  // becomes a let and not the bare expression.
  ASTNode* fallback = build.compile(
      typeswitch(build.string("x"), {caseOf(nullptr, integers(), build.string("i"))}, caseOf("d", nullptr, var("d"))));
  ASSERT_TRUE(XQReturn::isInstance(fallback));
  EXPECT_EQ(eval(fallback), Texts{"x"});
}

TEST_F(TypeswitchTest, CasesTheStaticTypeRulesOutGoAndOneThatAlwaysMatchesBecomesTheDefault) {
  // With this type an integer case can be ruled out and the element case is certain to match.
  // Cases after a certain match cannot be reached, so the string case goes as well.
  const StaticType oneElement(StaticType::ELEMENT_TYPE, 1, 1);
  TestExpression* never = build.ofType(StaticType(StaticType::STRING_TYPE, 1, 1));
  ASTNode* always = build.string("element");
  ASTNode* node = build.compile(typeswitch(dynamicOperand({}, nullptr, oneElement),
                                           {caseOf(nullptr, integers(), never), caseOf(nullptr, elements(), always),
                                            caseOf(nullptr, strings(), build.string("later"))},
                                           caseOf(nullptr, nullptr, build.string("default"))));
  // No case is left and the operand forbids folding, so the node stays with its new default.
  XQTypeswitch* kept = astCastIf<XQTypeswitch>(node);
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->getCases().empty());
  // Compared by pointer: the expression of the matching case was moved into the default and not
  // copied or replaced by the original default.
  EXPECT_EQ(kept->getDefaultCase()->getExpression(), always);

  ASTNode* possible = build.string("maybe");
  // item()* neither rules an integer out nor guarantees one, so the case has to survive until the
  // value 3 decides at run time.
  XQTypeswitch* open = astCast<XQTypeswitch>(build.compile(
      typeswitch(dynamicOperand({integer(3)}), {caseOf(nullptr, integers(), possible)},
                 caseOf(nullptr, nullptr, build.string("default")))));
  ASSERT_EQ(open->getCases().size(), 1u);
  EXPECT_EQ(eval(open), Texts{"maybe"});
}

TEST_F(TypeswitchTest, TheOperandIsReadOnceAndCompletelyAndBoundToTheChosenCase) {
  // Counts how often the operand is started, while pulls counts the items taken from it. Both are
  // captured by reference and have to outlive the evaluations of the tree.
  int evaluations = 0;
  int pulls = 0;
  TestExpression* operand = build.expression([&](DynamicContext*) {
    ++evaluations;
    return Result(new CountingResult(3, &pulls));
  });
  operand->analysis().forceNoFolding(true);
  // item() rejects the three items, but only after more than one has been read. The second case,
  // item()+, must then see the sequence from its first item without evaluating the operand again.
  SequenceType* oneItem = build.kindType(SequenceType::ItemType::ANY_ITEM_TEST, SequenceType::OCCURS_ONCE);
  SequenceType* items = build.kindType(SequenceType::ItemType::ANY_ITEM_TEST, SequenceType::OCCURS_ONE_OR_MORE);
  XQTypeswitch* node = astCast<XQTypeswitch>(
      build.compile(typeswitch(operand, {caseOf("one", oneItem, build.string("one")), caseOf("v", items, var("v"))},
                               caseOf(nullptr, nullptr, build.sequence()))));
  EXPECT_EQ(eval(node), (Texts{"1", "2", "3"}));
  // The counters are checked before the event run below, which evaluates the operand once more and
  // would change them.
  EXPECT_EQ(evaluations, 1);
  EXPECT_EQ(pulls, 3);
  // The first case's variable was never read, so it is forgotten.
  EXPECT_FALSE(node->getCases()[0]->isVariableUsed());
  EXPECT_TRUE(node->getCases()[1]->isVariableUsed());
  // The case variables are bound inside the typeswitch, so their use must not show as a free
  // variable of the whole expression.
  EXPECT_FALSE(node->getStaticAnalysis().isVariableUsed());

  EventRecorder recorder;
  // Producing events is a separate way through the node from eval, and it has to choose the same
  // case and bind the same complete value.
  EventGenerator::run(node, &recorder, dynamic.get(), true, true);
  EXPECT_EQ(recorder.events, (Texts{"atomic:1", "atomic:2", "atomic:3"}));
}

TEST_F(TypeswitchTest, TheInstanceOfPattern) {
  const struct {
    const char* tested;
    const char* what;
    StaticType operandType;
    std::vector<Item::Ptr> value;
    // True if the static type alone settles the answer. Such rows leave value empty, because the
    // operand is not evaluated.
    bool folded;
    Texts answer;
  } cases[] = {
      {"integer", "never matches", StaticType(StaticType::STRING_TYPE, 1, 1), {}, true, {"false"}},
      {"decimal", "always matches", StaticType(StaticType::DECIMAL_TYPE, 1, 1), {}, true, {"true"}},
      // xs:integer is not exact: a decimal may or may not be an integer.
      {"integer", "decided at run time", StaticType(StaticType::DECIMAL_TYPE, 1, 1), {integer(4)}, false, {"true"}},
      {"integer", "decided at run time", StaticType(StaticType::ANY_ATOMIC_TYPE, 1, 1), {str(u"4")}, false, {"false"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tested) + ": " + c.what);
    TestExpression* operand = c.folded ? build.ofType(c.operandType) : build.items(c.value, nullptr, c.operandType);
    // Makes the operand depend on a variable from outside. The folded rows show that such a use
    // does not keep the typeswitch alive, and that the resulting literal needs no value for it.
    operand->analysis().variableUsed(nullptr, pooled("outer"));
    ASTNode* node = build.compile(instanceOf(operand, build.atomicType(c.tested, SequenceType::OCCURS_ONCE)));
    EXPECT_EQ(XQLiteral::isInstance(node), c.folded);
    EXPECT_EQ(eval(node), c.answer);
  }
  // An operand that forbids folding keeps the node even when its answer is known.
  ASTNode* kept = build.compile(instanceOf(dynamicOperand({integer(1)}, nullptr, StaticType(StaticType::DECIMAL_TYPE, 1, 1)),
                                           build.atomicType("decimal", SequenceType::OCCURS_ONCE)));
  EXPECT_TRUE(XQTypeswitch::isInstance(kept));
  EXPECT_EQ(eval(kept), Texts{"true"});
}

TEST_F(TypeswitchTest, UpdatingOperandsAndCasesThatMixUpdatingWithNonUpdating) {
  // An empty sequence goes with either side, while a string counts as non-updating. So an updating
  // default beside a string case is refused, but beside an empty case it is accepted, and the same
  // holds with the two swapped. An updating operand is refused by the typeswitch itself, a mixture
  // by the case.
  const struct {
    const char* what;
    // A function and not a finished tree, so that the nodes are created inside the loop, after the
    // position 6, 2 has been set.
    std::function<XQTypeswitch*()> tree;
    const char* operation;  // nullptr: types
    const char* reason;
  } cases[] = {
      {"updating operand",
       [&] { return typeswitch(build.updating(), {caseOf(nullptr, integers(), build.sequence())}, caseOf(nullptr, nullptr, build.sequence())); },
       "XQTypeswitch::staticTyping",
       "It is a static error for the operand expression of a typeswitch expression to be an updating expression "
       "[err:XUST0001]"},
      {"updating default, plain case",
       [&] { return typeswitch(dynamicOperand({}), {caseOf(nullptr, integers(), build.string("a"))}, caseOf(nullptr, nullptr, build.updating())); },
       "XQTypeswitch::Case::staticTyping", "Mixed updating and non-updating operands [err:XUST0001]"},
      {"plain default, updating case",
       [&] { return typeswitch(dynamicOperand({}), {caseOf(nullptr, integers(), build.updating())}, caseOf(nullptr, nullptr, build.string("a"))); },
       "XQTypeswitch::Case::staticTyping", "Mixed updating and non-updating operands [err:XUST0001]"},
      {"updating default, empty case",
       [&] { return typeswitch(dynamicOperand({}), {caseOf(nullptr, integers(), build.sequence())}, caseOf(nullptr, nullptr, build.updating())); },
       nullptr, nullptr},
      {"empty default, updating case",
       [&] { return typeswitch(dynamicOperand({}), {caseOf(nullptr, integers(), build.updating())}, caseOf(nullptr, nullptr, build.sequence())); },
       nullptr, nullptr},
  };
  build.at(6, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    XQTypeswitch* tree = c.tree();
    const RaisedError error = raised([&] { build.compile(tree); });
    // Rows without an operation must compile. The reason is printed on failure to show which error
    // was raised instead.
    if (c.operation == nullptr) {
      EXPECT_FALSE(error.raised) << error.reason;
      continue;
    }
    EXPECT_EQ(error.type, "StaticErrorException");
    EXPECT_EQ(error.operation, c.operation);
    EXPECT_EQ(error.reason, c.reason);
    EXPECT_EQ(error.line, 6u);
  }
  // Stands for two updates. Their number in the final list shows that the chosen case supplied
  // them, since the default is empty and would give none.
  TestExpression* deletes = build.updating({4, 5});
  ASTNode* chosen = build.compile(typeswitch(dynamicOperand({integer(1)}), {caseOf(nullptr, integers(), deletes)},
                                             caseOf(nullptr, nullptr, build.sequence())));
  // The typeswitch counts as updating because one of its cases is, even though its default is an
  // empty sequence.
  EXPECT_TRUE(chosen->getStaticAnalysis().isUpdating());
  EXPECT_EQ(chosen->createUpdateList(dynamic.get()).size(), 2u);
}

TEST_F(TypeswitchTest, CaseTypesThatDoNotResolveFailAtTheCase) {
  const struct {
    const char* what;
    const char16_t* typeName;
    const char* code;
  } cases[] = {
      {"unknown type", u"xs:nosuch", "XPST0051"},
      {"unbound prefix", u"nope:type", "XPST0081"},
  };
  // With xs bound, "xs:nosuch" gets past the prefix and fails on the type name. The prefix nope
  // stays unbound, so the second row fails one step earlier with a different code.
  context.setNamespaceBinding(u"xs", XERCES_CPP_NAMESPACE::SchemaSymbols::fgURI_SCHEMAFORSCHEMA);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The type is given a position of its own, different from that of the case, so that the
    // assertions can tell which of the two an error reports.
    build.at(9, 9);
    SequenceType* type = new (mm()) SequenceType(
        new (mm()) SequenceType::ItemType(SequenceType::ItemType::ATOMIC_TYPE_TEST, nullptr,
                                          new (mm()) QualifiedName(c.typeName, mm())),
        SequenceType::OCCURS_ONCE);
    type->setLocationInfo(build.location());
    // Moves on before the case is built. The error is expected at 7, 3 and not at the type's 9, 9.
    build.at(7, 3);
    XQTypeswitch* node = typeswitch(dynamicOperand({}), {caseOf(nullptr, type, build.sequence())},
                                    caseOf(nullptr, nullptr, build.sequence()));
    // The tree was built outside raised(), so unresolved names are found by compiling and not by
    // building the nodes.
    const RaisedError error = raised([&] { build.compile(node); });
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.line, 7u);
    EXPECT_EQ(error.column, 3u);
  }
  build.at(8, 4);
  const RaisedError variable = raised([&] {
    // The type is valid here and the prefix of the variable name is the unbound one. It gives the
    // same code as an unbound prefix in a type.
    build.compile(typeswitch(dynamicOperand({}), {caseOf("nope:v", integers(), build.sequence())},
                             caseOf(nullptr, nullptr, build.sequence())));
  });
  EXPECT_EQ(variable.code, "XPST0081");
  EXPECT_EQ(variable.line, 8u);
}

}  // namespace
}  // namespace vt
