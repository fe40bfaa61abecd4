// Argument promotions: when each node disappears, the types they promote
// to, and the values they convert while everything else passes in order.
#include <vantor/ast/XQPromoteAnyURI.hpp>
#include <vantor/ast/XQPromoteNumeric.hpp>
#include <vantor/ast/XQPromoteUntyped.hpp>

#include "ExpressionTest.hpp"

#include <functional>

namespace vt {
namespace {

using PromotionTest = ExpressionTest;

// A promotion with nothing to do must leave the tree. A row qualifies in one of two ways: the
// target asks for no change, as untyped to anyAtomicType or numeric to integer do, or the
// operand's type holds nothing the promotion converts, as a double does when the target is float.
// The later tests take promotions that stay, checking first their static type and then their
// values.
TEST_F(PromotionTest, APromotionVanishesWhenItCannotApply) {
  using Make = std::function<ASTNode*(ASTNode*)>;
  const struct {
    const char* what;
    Make make;
    StaticType::StaticTypeFlags operand;
  } cases[] = {
      {"untyped to anyAtomicType", [&](ASTNode* e) { return build.promoteUntyped(e, "anyAtomicType"); },
       StaticType::UNTYPED_ATOMIC_TYPE},
      {"untyped without untyped values", [&](ASTNode* e) { return build.promoteUntyped(e, "integer"); },
       StaticType::STRING_TYPE},
      {"numeric to integer", [&](ASTNode* e) { return build.promoteNumeric(e, "integer"); }, StaticType::DECIMAL_TYPE},
      {"numeric to double without decimal or float", [&](ASTNode* e) { return build.promoteNumeric(e, "double"); },
       StaticType::DOUBLE_TYPE},
      {"numeric to float without decimal", [&](ASTNode* e) { return build.promoteNumeric(e, "float"); },
       StaticType::DOUBLE_TYPE},
      {"anyURI to anyURI", [&](ASTNode* e) { return build.promoteAnyURI(e, "anyURI"); }, StaticType::ANY_URI_TYPE},
      {"anyURI without anyURI values", [&](ASTNode* e) { return build.promoteAnyURI(e, "string"); },
       StaticType::STRING_TYPE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The range from 0 to UNLIMITED leaves the operand free to hold items, so the promotion has to
    // go because of the item type and not because the sequence is known to be empty.
    TestExpression* operand = build.ofType(StaticType(c.operand, 0, StaticType::UNLIMITED));
    // Pointers are compared, so an equivalent copy or a wrapper around the operand would fail.
    EXPECT_EQ(build.compile(c.make(operand)), operand);
  }
}

// The target replaces just the flags that get promoted. Decimal or float to double collapses to
// xs:double, while decimal or double to float keeps the double beside the new float. An integer
// target shows up as xs:decimal, and the zero-or-one range of the anyURI row survives as the
// question mark.
TEST_F(PromotionTest, APromotionThatStaysGivesItsTargetType) {
  const struct {
    ASTNode* node;
    const char* type;
  } cases[] = {
      {build.promoteUntyped(build.ofType(StaticType(StaticType::UNTYPED_ATOMIC_TYPE | StaticType::STRING_TYPE)),
                            "integer"),
       "(xs:decimal | xs:string)"},
      {build.promoteNumeric(build.ofType(StaticType(StaticType::DECIMAL_TYPE | StaticType::FLOAT_TYPE)), "double"),
       "xs:double"},
      {build.promoteNumeric(build.ofType(StaticType(StaticType::DECIMAL_TYPE | StaticType::DOUBLE_TYPE)), "float"),
       "(xs:double | xs:float)"},
      {build.promoteAnyURI(build.ofType(StaticType(StaticType::ANY_URI_TYPE, 0, 1)), "string"), "xs:string?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ASTNode* node = build.compile(c.node);
    // Getting the same pointer back shows that compile kept the promotion node, the reverse of the
    // vanishing cases.
    EXPECT_EQ(node, c.node);
    EXPECT_EQ(typeText(node), c.type);
  }
}

// In the nested row the inner promotion turns the untyped 12 into a double and the outer one then
// converts 1.5 and 2.5. The numeric promotion alone would not do this: the float row shows it
// passing untypedAtomic:12 through.
TEST_F(PromotionTest, ValuesAreConvertedAndEverythingElsePassesInOrder) {
  // The string s is converted by none of the rows, so it shows that a promotion does not touch
  // unrelated items lying between those it changes.
  const std::vector<Item::Ptr> mixed = {value("untypedAtomic", u"12"), str(u"s"),
                                        value("decimal", u"1.5"),      value("float", u"2.5"),
                                        value("double", u"3.5"),       value("anyURI", u"urn:u")};
  const struct {
    const char* what;
    std::function<ASTNode*(ASTNode*)> make;
    Texts expected;
  } cases[] = {
      {"untyped to integer",
       [&](ASTNode* e) { return build.promoteUntyped(e, "integer"); },
       {"integer:12", "string:s", "decimal:1.5", "float:2.5", "double:3.5", "anyURI:urn:u"}},
      {"untyped to double, numeric to double",
       [&](ASTNode* e) { return build.promoteNumeric(build.promoteUntyped(e, "double"), "double"); },
       {"double:12", "string:s", "double:1.5", "double:2.5", "double:3.5", "anyURI:urn:u"}},
      {"numeric to float leaves a double",
       [&](ASTNode* e) { return build.promoteNumeric(e, "float"); },
       {"untypedAtomic:12", "string:s", "float:1.5", "float:2.5", "double:3.5", "anyURI:urn:u"}},
      {"anyURI to string",
       [&](ASTNode* e) { return build.promoteAnyURI(e, "string"); },
       {"untypedAtomic:12", "string:s", "decimal:1.5", "float:2.5", "double:3.5", "string:urn:u"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASTNode* node = build.resolve(c.make(build.items(mixed)));
    // The lists hold type and text together, so a wrong type, a changed value or a swapped pair of
    // items fails alike.
    EXPECT_EQ(evalTyped(node), c.expected);
  }
}

TEST_F(PromotionTest, AnUntypedValueOutsideTheTargetFailsAtThePromotion) {
  build.at(9, 2);
  ASTNode* node = build.compile(build.promoteUntyped(
      build.items({value("untypedAtomic", u"1.5")}, nullptr, StaticType(StaticType::UNTYPED_ATOMIC_TYPE)), "integer"));
  // Compilation has already finished outside this lambda, so the failed cast of 1.5 to integer
  // must come from evaluation.
  const RaisedError error = raised([&] { eval(node); });
  EXPECT_EQ(error.type, "XPath2TypeCastException");
  EXPECT_EQ(error.code, "FORG0001");
  EXPECT_EQ(error.line, 9u);
  // An unknown target type is an error of resolve itself: there are no items to convert and
  // nothing is evaluated.
  EXPECT_EQ(errorCode([&] { build.resolve(build.promoteUntyped(build.items({}), "noSuchType")); }), "XPST0051");
}

}  // namespace
}  // namespace vt
