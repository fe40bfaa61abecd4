// Atomization: when the node disappears, the atomized static types, the
// static and run-time errors, typed values read one node at a time.
#include <vantor/ast/XQAtomize.hpp>

#include "ExpressionTest.hpp"
#include "support/TestItems.hpp"

namespace vt {
namespace {

using AtomizeTest = ExpressionTest;

// None of these operands can yield a node or a function, so atomizing them would change nothing
// and the compiled tree is the bare operand.
TEST_F(AtomizeTest, AnOperandThatCannotHoldNodesLosesItsAtomization) {
  EXPECT_TRUE(XQLiteral::isInstance(build.compile(build.atomize(build.string("a")))));
  EXPECT_TRUE(XQSequence::isInstance(build.compile(build.atomize(build.sequence()))));
  TestExpression* atomic = build.ofType(StaticType(StaticType::ANY_ATOMIC_TYPE, 0, StaticType::UNLIMITED));
  // Compares pointers: the very operand must come back, not an equal copy of it.
  EXPECT_EQ(build.compile(build.atomize(atomic)), atomic);
}

TEST_F(AtomizeTest, NodeKindsBecomeTheTypesOfTheirTypedValues) {
  // The psvi flag matters for elements: with it the typed value may be one or more values of an
  // unknown atomic type, without it one untypedAtomic. In the last row the function part adds
  // nothing to the type, since a function item has no typed value, and the text part alone
  // decides.
  const struct {
    StaticType::StaticTypeFlags kinds;
    bool psvi;
    const char* type;
  } cases[] = {
      {StaticType::ELEMENT_TYPE, true, "xs:anyAtomicType+"},
      {StaticType::ELEMENT_TYPE, false, "xs:untypedAtomic"},
      {StaticType::ATTRIBUTE_TYPE, false, "xs:untypedAtomic"},
      {StaticType::DOCUMENT_TYPE, true, "xs:untypedAtomic"},
      {StaticType::TEXT_TYPE, true, "xs:untypedAtomic"},
      {StaticType::COMMENT_TYPE, true, "xs:string"},
      {StaticType::PI_TYPE, true, "xs:string"},
      {StaticType::NAMESPACE_TYPE, true, "xs:string"},
      {StaticType::TEXT_TYPE | StaticType::FUNCTION_TYPE, false, "xs:untypedAtomic"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Set before the node is built and compiled, since the node carries the setting with it, as
    // the getDoPSVI check shows.
    context.getDocumentCache()->setDoPSVI(c.psvi);
    ASTNode* node = build.compile(build.atomize(build.ofType(StaticType(c.kinds))));
    ASSERT_TRUE(XQAtomize::isInstance(node));
    EXPECT_EQ(astCast<XQAtomize>(node)->getDoPSVI(), c.psvi);
    EXPECT_EQ(typeText(node), c.type);
  }
}

// A static error needs certainty: one or two function items must fail, whatever they turn out to
// be at run time. With a lower bound of zero the operand may be empty, and with an element among
// its kinds it may be a node, so both of those compile.
TEST_F(AtomizeTest, OnlyFunctionItemsForCertainFailStatically) {
  build.at(4, 8);
  const RaisedError error =
      raised([&] { build.compile(build.atomize(build.ofType(StaticType(StaticType::FUNCTION_TYPE, 1, 2)))); });
  EXPECT_EQ(error.type, "XPath2TypeMatchException");
  EXPECT_EQ(error.operation, "XQAtomize::staticTyping");
  EXPECT_EQ(error.reason,
            "Sequence does not match type (xs:anyAtomicType | node())* - the expression has a static type of "
            "function(*){1,2} [err:FOTY0013]");
  EXPECT_EQ(error.line, 4u);
  // Possibly empty, or possibly nodes: decided when an item is read.
  EXPECT_FALSE(
      raised([&] { build.compile(build.atomize(build.ofType(StaticType(StaticType::FUNCTION_TYPE, 0, 1)))); }).raised);
  EXPECT_FALSE(raised([&] {
                 build.compile(
                     build.atomize(build.ofType(StaticType(StaticType::FUNCTION_TYPE | StaticType::ELEMENT_TYPE))));
               }).raised);

  // The operand gives no items at all; being marked as updating is enough for the refusal.
  TestExpression* updating = build.items({});
  updating->analysis().updating(true);
  const RaisedError updatingError = raised([&] { build.compile(build.atomize(updating)); });
  EXPECT_EQ(updatingError.type, "StaticErrorException");
  EXPECT_EQ(updatingError.reason,
            "It is a static error for an atomized expression to be an updating expression [err:XUST0001]");
}

// The node with an empty typed value lies between two other items, so the reader has to go on to
// the next item instead of taking it for the end. The node with two values gives both before b is
// read.
TEST_F(AtomizeTest, NodesGiveTheirTypedValuesInOrder) {
  const Item::Ptr emptyNode = TypedValueNode::make(Node::element_string, {});
  const Item::Ptr twoValues = TypedValueNode::make(Node::element_string, {integer(1), integer(2)});
  ASTNode* node = build.compile(build.atomize(build.items({str(u"a"), emptyNode, twoValues, str(u"b")})));
  ASSERT_TRUE(XQAtomize::isInstance(node));
  EXPECT_EQ(evalTyped(node), (Texts{"string:a", "integer:1", "integer:2", "string:b"}));
}

TEST_F(AtomizeTest, AFunctionItemFailsWhenItIsRead) {
  build.at(6, 2);
  // Held by a counted pointer because both trees below use the same item.
  const Item::Ptr function(new SignatureOnlyFunction(nullptr));
  ASTNode* node = build.compile(build.atomize(build.items({str(u"a"), function})));
  Result result = node->createResult(dynamic.get(), 0);
  // The string in front of the function item comes out first, which shows that the operand is
  // checked item by item and not as a whole beforehand.
  EXPECT_EQ(utf8(result->next(dynamic.get())->asString(dynamic.get())), "a");
  const RaisedError error = raised([&] { result->next(dynamic.get()); });
  EXPECT_EQ(error.type, "XPath2TypeMatchException");
  EXPECT_EQ(error.operation, "AtomizeResult::next");
  EXPECT_EQ(error.reason,
            "Sequence does not match type (xs:anyAtomicType | node())* - found item of type function(...) "
            "[err:FOTY0013]");
  EXPECT_EQ(error.line, 6u);
  // A cast atomizes its operand at its own location.
  build.at(7, 5);
  const RaisedError cast = raised([&] { eval(build.compile(build.castAs(build.items({function}), "string"))); });
  // The error names the atomization and not the cast, because the function item is met while the
  // cast reads its operand.
  EXPECT_EQ(cast.operation, "AtomizeResult::next");
  EXPECT_EQ(cast.line, 7u);
}

}  // namespace
}  // namespace vt
