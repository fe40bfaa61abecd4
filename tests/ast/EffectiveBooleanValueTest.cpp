// The effective boolean value: its table of values, what it reads, its
// static check and its errors.
#include <vantor/ast/XQEffectiveBooleanValue.hpp>

#include "ExpressionTest.hpp"
#include "support/TestItems.hpp"

namespace vt {
namespace {

// Checks the effective boolean value along its separate paths: evaluation of the node, the static
// helper that takes the first two items, and the check made in typing. Nodes that are evaluated
// without being compiled skip that check, so their errors come from run time. Operands with a
// declared static type, or with a part that throws when read, show what typing may conclude and
// how far evaluation reads.
class EffectiveBooleanValueTest : public ExpressionTest {
protected:
  Item::Ptr node() { return Item::Ptr(new TestNode(Node::element_string, 1)); }
};

TEST_F(EffectiveBooleanValueTest, TheValueOfEachKindOfSequence) {
  // Strings, anyURIs and untyped values count by length alone, so the string "false" is true and
  // only "" is false. Numbers are false for zero, negative zero and NaN. A node in front makes the
  // result true whatever follows, here the integer 0, whereas two atomic values are an error.
  const struct {
    const char* what;
    std::vector<Item::Ptr> items;
    const char* result;  // "true", "false" or an error code
  } cases[] = {
      {"empty", {}, "false"},
      {"a node first", {node(), integer(0)}, "true"},
      {"true", {value("boolean", u"true")}, "true"},
      {"false", {value("boolean", u"0")}, "false"},
      {"empty string", {str(u"")}, "false"},
      {"the string false", {str(u"false")}, "true"},
      {"empty anyURI", {value("anyURI", u"")}, "false"},
      {"untyped text", {value("untypedAtomic", u"x")}, "true"},
      {"zero", {integer(0)}, "false"},
      {"negative zero", {dbl(u"-0")}, "false"},
      {"NaN", {dbl(u"NaN")}, "false"},
      {"a float", {value("float", u"0.5")}, "true"},
      {"a derived integer", {value("byte", u"-3")}, "true"},
      {"two atomics", {integer(1), integer(2)}, "FORG0006"},
      {"a date", {value("date", u"2000-01-01")}, "FORG0006"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    build.at(7, 1);
    XQEffectiveBooleanValue* node = build.ebv(build.items(c.items));
    const std::string expected = c.result;
    if (expected == "true" || expected == "false") {
      EXPECT_EQ(node->boolResult(dynamic.get()), BoolResult(expected == "true"));
      EXPECT_EQ(evalTyped(node), Texts{"boolean:" + expected});
      // The helper gets just the first two items, with a null pointer for one that isn't there.
      // Two are enough, because after an atomic value it only matters whether anything follows.
      const Item::Ptr second = c.items.size() > 1 ? c.items[1] : Item::Ptr();
      EXPECT_EQ(
          XQEffectiveBooleanValue::get(c.items.empty() ? Item::Ptr() : c.items[0], second, dynamic.get(), nullptr),
          expected == "true");
      continue;
    }
    const RaisedError error = raised([&] { node->boolResult(dynamic.get()); });
    EXPECT_EQ(error.type, "XPath2TypeMatchException");
    EXPECT_EQ(error.operation, "EffectiveBooleanValueResult::nextOrTail");
    EXPECT_EQ(error.reason, "Effective Boolean Value cannot be extracted from this type [err:FORG0006]");
    EXPECT_EQ(error.line, 7u);
  }
}

TEST_F(EffectiveBooleanValueTest, ANodeFirstIsTrueWithoutReadingFurther) {
  // The throwing operand stands behind the node and must never be reached. With an integer in
  // front, the second item has to be read to rule out a longer sequence, so there its FOER0000
  // comes through.
  XQEffectiveBooleanValue* nodeFirst = build.ebv(build.sequence({build.items({node()}), build.throwing()}));
  EXPECT_EQ(nodeFirst->boolResult(dynamic.get()), BoolResult::True);
  EXPECT_EQ(errorCode([&] {
              build.ebv(build.sequence({build.items({integer(1)}), build.throwing()}))->boolResult(dynamic.get());
            }),
            "FOER0000");
}

TEST_F(EffectiveBooleanValueTest, TwoCertainItemsThatCannotBeNodesFailStatically) {
  build.at(2, 6);
  // Two integer literals are certain to give two items and neither can be a node, so typing can
  // reject them without evaluating anything.
  const RaisedError twoNumbers = raised([&] {
    build.compile(build.ebv(build.sequence({build.integer("1"), build.integer("2")})));
  });
  EXPECT_EQ(twoNumbers.type, "XPath2TypeMatchException");
  EXPECT_EQ(twoNumbers.operation, "XQEffectiveBooleanValue::staticTyping");
  EXPECT_EQ(twoNumbers.reason, "Effective Boolean Value cannot be extracted from this type [err:FORG0006]");
  EXPECT_EQ(twoNumbers.line, 2u);

  // A node may come first: decided at run time; item()+ that turns out to be two strings fails then.
  EXPECT_FALSE(
      raised([&] { build.compile(build.ebv(build.ofType(StaticType(StaticType::ELEMENT_TYPE, 2, 2)))); }).raised);
  // The declared type is wider than the two strings in it: one or more items of any kind might
  // start with a node, so compiling has to let it pass.
  ASTNode* items =
      build.items({str(u"a"), str(u"b")}, nullptr, StaticType(StaticType::ITEM_TYPE, 1, StaticType::UNLIMITED));
  ASTNode* node = build.compile(build.ebv(items));
  EXPECT_EQ(errorCode([&] { node->boolResult(dynamic.get()); }), "FORG0006");
  const StaticType& type = node->getStaticAnalysis().getStaticType();
  EXPECT_EQ(type.getFlags(), StaticType::BOOLEAN_TYPE);
  // The result is one boolean even for an empty operand, which counts as false, so the lower bound
  // is 1.
  EXPECT_EQ(type.getMin(), 1u);
  // A constant boolean operand is not folded away: the node is still there after compiling.
  EXPECT_TRUE(XQEffectiveBooleanValue::isInstance(build.compile(build.ebv(build.boolean(true)))));
}

TEST_F(EffectiveBooleanValueTest, AnUpdatingOperandIsRefused) {
  // The operand holds no items and is marked as updating by hand, before compiling, so the refusal
  // rests on that mark alone and not on its value.
  TestExpression* updating = build.items({});
  updating->analysis().updating(true);
  const RaisedError error = raised([&] { build.compile(build.ebv(updating)); });
  EXPECT_EQ(error.type, "StaticErrorException");
  EXPECT_EQ(error.operation, "XQEffectiveBooleanValue::staticTyping");
  EXPECT_EQ(error.reason,
            "It is a static error to take the effective boolean value of an updating expression [err:XUST0001]");
}

}  // namespace
}  // namespace vt
