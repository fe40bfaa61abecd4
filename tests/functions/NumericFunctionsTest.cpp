// The numeric functions fn:abs, ceiling, floor, round, round-half-to-even
// and number, and the EXSLT math functions, called by name.
#include <vantor/functions/numeric/FunctionAbs.hpp>
#include <vantor/functions/numeric/FunctionNumber.hpp>

#include "functions/LibraryFunctionTest.hpp"
#include "support/TestItems.hpp"

#include <string>
#include <utility>
#include <vector>

namespace {

using vt::Args;
using vt::B;
using vt::CallCase;

// Where the text of a result is enough, a test uses a table: a row holds a label, a lambda that
// builds the arguments, the expected items as "type:value" and, for a call that must fail, an
// error code. The type prefix counts as much as the value, because several functions here give a
// different answer for a decimal and for a double. Tests that look at item identity, the compiled
// node, the context item or an error's location make their calls directly.
class NumericFunctionsTest : public vt::LibraryFunctionTest {
protected:
  /// The item the call gives for `input`, to see whether it is the same item.
  Item::Ptr resultFor(const char* qname, const Item::Ptr& input) {
    // The item itself is placed in the argument list, because a literal built from text would be a
    // different object and the caller compares addresses. Only the first item of the result is
    // read.
    Result result = compiled(qname, {build.items({input})})->createResult(dynamic.get(), 0);
    return result->next(dynamic.get());
  }
};

TEST_F(NumericFunctionsTest, AbsKeepsTheNumericType) {
  // The sign of a double zero is dropped too, so -0 must come back as 0 and not as -0. The decimal
  // -1.50 is expected as 1.5 because the text is the canonical form, without the trailing zero.
  run("abs", {
      {"empty", [](B& b) { return Args{b.sequence()}; }, {}},
      {"integer", [](B& b) { return Args{b.integer("-1")}; }, {"integer:1"}},
      {"decimal", [](B& b) { return Args{b.decimal("-1.50")}; }, {"decimal:1.5"}},
      {"negative zero", [](B& b) { return Args{b.dbl("-0")}; }, {"double:0"}},
      {"-INF", [](B& b) { return Args{b.dbl("-INF")}; }, {"double:INF"}},
      {"untyped is a double", [](B& b) { return Args{b.literal("untypedAtomic", "-2")}; }, {"double:2"}},
      {"string", [](B& b) { return Args{b.string("a")}; }, {}, "XPTY0004"},
  }, true);
}

TEST_F(NumericFunctionsTest, CeilingFloorAndRound) {
  // Ceiling goes towards positive infinity, not away from zero: -1.8 gives -1. The double -0.5
  // reaches zero from below and must keep its sign, which shows as -0.
  run("ceiling", {
      {"decimal", [](B& b) { return Args{b.decimal("1.2")}; }, {"decimal:2"}},
      {"negative", [](B& b) { return Args{b.decimal("-1.8")}; }, {"decimal:-1"}},
      {"to negative zero", [](B& b) { return Args{b.dbl("-0.5")}; }, {"double:-0"}},
      {"-INF", [](B& b) { return Args{b.dbl("-INF")}; }, {"double:-INF"}},
  }, true);
  // The negative decimal tells floor from truncation: -1.2 must give -2, where cutting off the
  // fraction would give -1.
  run("floor", {
      {"decimal", [](B& b) { return Args{b.decimal("-1.2")}; }, {"decimal:-2"}},
      {"integer", [](B& b) { return Args{b.integer("7")}; }, {"integer:7"}},
      {"double", [](B& b) { return Args{b.dbl("2.7")}; }, {"double:2"}},
  }, true);
  // Ties go towards positive infinity, so 2.5 gives 3 but -2.5 gives -2. A rule that rounds ties
  // away from zero would pass the first row and fail the second with -3.
  run("round", {
      {"half up", [](B& b) { return Args{b.decimal("2.5")}; }, {"decimal:3"}},
      {"negative half up", [](B& b) { return Args{b.decimal("-2.5")}; }, {"decimal:-2"}},
      {"double half", [](B& b) { return Args{b.dbl("2.5")}; }, {"double:3"}},
      {"to negative zero", [](B& b) { return Args{b.dbl("-0.4")}; }, {"double:-0"}},
      {"empty", [](B& b) { return Args{b.sequence()}; }, {}},
  }, true);
}

// The three values have no fraction to round, so the functions are expected to hand back the
// argument and not a new double of equal value.
TEST_F(NumericFunctionsTest, SpecialValuesComeBackAsTheSameItem) {
  for (const char* qname : {"ceiling", "floor", "round", "round-half-to-even"}) {
    SCOPED_TRACE(qname);
    for (const char16_t* text : {u"NaN", u"INF", u"-INF"}) {
      // Holding the input in a local keeps it alive during the comparison, so a new item cannot
      // turn up at the same address. Comparing addresses also works for NaN, which is not equal to
      // itself as a number.
      const Item::Ptr input = dbl(text);
      EXPECT_EQ(resultFor(qname, input).get(), input.get());
    }
  }
}

TEST_F(NumericFunctionsTest, RoundHalfToEven) {
  // A tie goes to the neighbour whose last kept digit is even. With two places 2.675 lies between
  // 2.67 and 2.68 and gives 2.68; with -2 places 1250 lies between 1200 and 1300 and gives 1200.
  // 35612 is no tie and only shows that an integer stays an integer. The twenty-digit precisions
  // do not fit in 64 bits: the positive one must leave 1.5 unchanged and the negative one must
  // give 0, not wrap round to some small precision.
  run("round-half-to-even", {
      {"to even below", [](B& b) { return Args{b.decimal("2.5")}; }, {"decimal:2"}},
      {"to even above", [](B& b) { return Args{b.decimal("3.5")}; }, {"decimal:4"}},
      {"negative", [](B& b) { return Args{b.decimal("-2.5")}; }, {"decimal:-2"}},
      {"two places", [](B& b) { return Args{b.decimal("2.675"), b.integer("2")}; }, {"decimal:2.68"}},
      {"tens", [](B& b) { return Args{b.decimal("1250"), b.integer("-2")}; }, {"decimal:1200"}},
      {"hundreds of an integer", [](B& b) { return Args{b.integer("35612"), b.integer("-2")}; }, {"integer:35600"}},
      {"double", [](B& b) { return Args{b.dbl("2.5")}; }, {"double:2"}},
      {"double with places", [](B& b) { return Args{b.dbl("3.567812e0"), b.integer("2")}; }, {"double:3.57"}},
      {"huge precision", [](B& b) { return Args{b.decimal("1.5"), b.integer("99999999999999999999")}; },
       {"decimal:1.5"}},
      {"huge negative precision", [](B& b) { return Args{b.decimal("1.5"), b.integer("-99999999999999999999")}; },
       {"decimal:0"}},
      {"empty", [](B& b) { return Args{b.sequence(), b.integer("1")}; }, {}},
  }, true);
}

TEST_F(NumericFunctionsTest, NumberIsNaNForWhatCannotBeANumber) {
  // A value that cannot be cast gives NaN instead of an error, and so does the empty sequence,
  // unlike the rounding functions, which return empty for empty. The blanks around the untyped "
  // 1e1 " are dropped before the cast, giving 10.
  run("number", {
      {"string", [](B& b) { return Args{b.string("abc")}; }, {"double:NaN"}},
      {"empty", [](B& b) { return Args{b.sequence()}; }, {"double:NaN"}},
      {"boolean", [](B& b) { return Args{b.boolean(true)}; }, {"double:1"}},
      {"untyped", [](B& b) { return Args{b.literal("untypedAtomic", " 1e1 ")}; }, {"double:10"}},
      {"no cast from a date", [](B& b) { return Args{b.literal("date", "2002-10-10")}; }, {"double:NaN"}},
      {"decimal", [](B& b) { return Args{b.decimal("0.5")}; }, {"double:0.5"}},
  }, true);

  // Without an argument the function reads the context item, so it has to be set before the call
  // is evaluated.
  dynamic->setContextItem(str(u"5"));
  EXPECT_EQ(evalTyped(compiled("number")), Texts{"double:5"});
  // A null item takes the context item away again, and the same call must then raise an error
  // instead of returning NaN.
  dynamic->setContextItem(Item::Ptr());
  EXPECT_EQ(vt::errorCode([&] { evalCall("number"); }), "XPDY0002");
}

TEST_F(NumericFunctionsTest, NumberOfAnyItem) {
  DynamicContext* ctx = dynamic.get();
  // This text carries no type prefix, so a result reads "12" and not "double:12". The location may
  // be null here because none of these calls is expected to raise.
  const auto text = [&](const Item::Ptr& item) { return vt::utf8(FunctionNumber::number(item, ctx, nullptr)->asString(ctx)); };
  // A node is converted through its typed value: one untyped "12" gives 12, and a node without any
  // value gives NaN, just like a null item.
  EXPECT_EQ(text(vt::TypedValueNode::make(Node::element_string, {value("untypedAtomic", u"12")})), "12");
  EXPECT_EQ(text(vt::TypedValueNode::make(Node::element_string, {})), "NaN");
  EXPECT_EQ(text(integer(3)), "3");
  EXPECT_EQ(text(Item::Ptr()), "NaN");

  // These two inputs raise an error where other unusable input gives NaN: a typed value of two
  // items is not a single number, and a function item has no typed value at all.
  const Item::Ptr twoValues = vt::TypedValueNode::make(Node::element_string, {integer(1), integer(2)});
  const Item::Ptr function(new vt::SignatureOnlyFunction(nullptr));
  // std::pair turns the string literals into const char*, so both elements have one type and the
  // braced list can be looped over.
  for (const auto& [item, code] : {std::pair(twoValues, "XPTY0004"), std::pair(function, "FOTY0013")}) {
    const vt::RaisedError error = vt::raised([&] { FunctionNumber::number(item, ctx, build.location()); });
    EXPECT_EQ(error.type, "XPath2TypeMatchException");
    EXPECT_EQ(error.code, code);
    // The error must carry the location passed to number, so that it points at the call.
    EXPECT_EQ(error.line, build.location()->getLine());
  }
}

TEST_F(NumericFunctionsTest, MathFunctionsAtTheirEdges) {
  // The type of the argument decides how a value outside a function's domain ends. A decimal
  // cannot hold NaN, so sqrt(-1), log(0) and asin(2) give decimal 0 for integer arguments, while
  // doubles outside the domain give NaN. An integer argument otherwise yields a decimal, except in
  // math:abs, which keeps the integer. In math:power an empty operand on either side gives empty,
  // and one double operand makes the result a double: 4 to the power 0.5 is double 2.
  const std::vector<std::pair<const char*, std::vector<CallCase>>> tables = {
      {"math:sqrt", {
           {"empty", [](B& b) { return Args{b.sequence()}; }, {}},
           {"exact", [](B& b) { return Args{b.integer("4")}; }, {"decimal:2"}},
           {"negative decimal", [](B& b) { return Args{b.integer("-1")}; }, {"decimal:0"}},
           {"negative double", [](B& b) { return Args{b.dbl("-1")}; }, {"double:NaN"}},
           {"INF", [](B& b) { return Args{b.dbl("INF")}; }, {"double:INF"}},
       }},
      {"math:exp", {
           {"zero", [](B& b) { return Args{b.integer("0")}; }, {"decimal:1"}},
           {"-INF", [](B& b) { return Args{b.dbl("-INF")}; }, {"double:0"}},
           {"INF", [](B& b) { return Args{b.dbl("INF")}; }, {"double:INF"}},
       }},
      {"math:log", {
           {"one", [](B& b) { return Args{b.integer("1")}; }, {"decimal:0"}},
           {"zero decimal", [](B& b) { return Args{b.integer("0")}; }, {"decimal:0"}},
           {"negative double", [](B& b) { return Args{b.dbl("-1")}; }, {"double:NaN"}},
           {"NaN", [](B& b) { return Args{b.dbl("NaN")}; }, {"double:NaN"}},
       }},
      {"math:asin", {
           {"beyond one, decimal", [](B& b) { return Args{b.integer("2")}; }, {"decimal:0"}},
           {"beyond one, double", [](B& b) { return Args{b.dbl("2")}; }, {"double:NaN"}},
           {"zero", [](B& b) { return Args{b.dbl("0")}; }, {"double:0"}},
       }},
      {"math:acos", {
           {"one", [](B& b) { return Args{b.integer("1")}; }, {"decimal:0"}},
           {"beyond minus one", [](B& b) { return Args{b.dbl("-1.5")}; }, {"double:NaN"}},
       }},
      {"math:atan", {
           {"INF", [](B& b) { return Args{b.dbl("INF")}; }, {"double:1.5707963267948966192313217"}},
           {"-INF", [](B& b) { return Args{b.dbl("-INF")}; }, {"double:-1.5707963267948966192313217"}},
           {"zero", [](B& b) { return Args{b.integer("0")}; }, {"decimal:0"}},
       }},
      {"math:sin", {
           {"integer gives decimal", [](B& b) { return Args{b.integer("0")}; }, {"decimal:0"}},
           {"double stays double", [](B& b) { return Args{b.dbl("0")}; }, {"double:0"}},
           {"INF", [](B& b) { return Args{b.dbl("INF")}; }, {"double:NaN"}},
       }},
      {"math:cos", {
           {"zero", [](B& b) { return Args{b.integer("0")}; }, {"decimal:1"}},
           {"-INF", [](B& b) { return Args{b.dbl("-INF")}; }, {"double:NaN"}},
       }},
      {"math:tan", {
           {"zero", [](B& b) { return Args{b.dbl("0")}; }, {"double:0"}},
           {"NaN", [](B& b) { return Args{b.dbl("NaN")}; }, {"double:NaN"}},
       }},
      {"math:power", {
           {"empty exponent", [](B& b) { return Args{b.integer("2"), b.sequence()}; }, {}},
           {"empty base", [](B& b) { return Args{b.sequence(), b.integer("2")}; }, {}},
           {"integer power", [](B& b) { return Args{b.integer("2"), b.integer("10")}; }, {"decimal:1024"}},
           {"zero to zero", [](B& b) { return Args{b.integer("0"), b.integer("0")}; }, {"decimal:1"}},
           {"double exponent promotes", [](B& b) { return Args{b.integer("4"), b.dbl("0.5")}; }, {"double:2"}},
           {"exponent checked at run time", [](B& b) { return Args{b.integer("2"), b.string("a")}; }, {},
            "XPTY0004"},
       }},
      {"math:abs", {
           {"negative", [](B& b) { return Args{b.integer("-1")}; }, {"integer:1"}},
       }},
  };
  for (const auto& table : tables) run(table.first, table.second, true);
}

TEST_F(NumericFunctionsTest, MathAbsBuildsTheAbsNode) {
  // The call reports the name and namespace of FunctionAbs instead of a math name of its own, so
  // both spellings share one implementation.
  const ASTNode* node = compiled("math:abs", {build.integer("-1")});
  // The cast is not checked at run time; it relies on the compiled node still being a function
  // call and not a folded constant.
  const XQFunction* call = static_cast<const XQFunction*>(node);
  EXPECT_EQ(call->getFunctionName(), FunctionAbs::name);
  EXPECT_EQ(call->getFunctionURI(), XQFunction::XMLChFunctionURI);
}

}  // namespace
