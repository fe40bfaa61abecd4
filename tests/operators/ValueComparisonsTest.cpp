// Value comparisons: results and errors per pair of operand types, NaN, empty
// operands, the operand preparation, and the static functions that the
// general comparison and order by call.
#include <vantor/operators/Equals.hpp>
#include <vantor/operators/GreaterThan.hpp>
#include <vantor/operators/GreaterThanEqual.hpp>
#include <vantor/operators/LessThan.hpp>
#include <vantor/operators/LessThanEqual.hpp>
#include <vantor/operators/NotEquals.hpp>

#include "OperatorTest.hpp"

#include <string>

namespace vt {
namespace {

// Runs the six value comparison operators over pairs of atomic operands and checks the value or
// the error that each gives. The table-driven test turns an operator's name into a node through
// comparison(), and outcome() reduces its evaluation to one string, so results, errors and
// emptiness are compared in the same way. The later tests look at what resolution and typing make
// of a node, or call the operators' static functions with no tree at all. The builder's position
// applies to nodes made after at(), so the order of calls decides which location an error is
// expected to carry.
class ValueComparisonsTest : public OperatorTest {
protected:
  // Any name but the five tested here gives GreaterThanEqual, so a further operator needs its own
  // branch before the last return.
  XQOperator* comparison(const std::string& name, ASTNode* a, ASTNode* b) {
    if (name == "eq") return op<Equals>({a, b});
    if (name == "ne") return op<NotEquals>({a, b});
    if (name == "lt") return op<LessThan>({a, b});
    if (name == "le") return op<LessThanEqual>({a, b});
    if (name == "gt") return op<GreaterThan>({a, b});
    return op<GreaterThanEqual>({a, b});
  }
};

// One row of the table. A null type stands for an empty operand, whose value is then just "". The
// result is the exact text outcome() must give: "true", "false", "()" or a whole message with its
// "error: " prefix and code.
struct ComparisonCase {
  const char* op;
  const char* type1;
  const char* value1;
  const char* type2;
  const char* value2;
  const char* result;
};

// Expected when the string is the first operand: "1" eq 1 gives this text, while 1 eq "1" gives
// kEqualityError. The first operand's type picks the check that fails, so swapping a row's
// operands changes its message.
const char kStringError[] =
    "error: An attempt to compare a string type to a non string type has occurred [err:XPTY0004]";
// Shared by eq and ne, which reject a pair with the same words.
const char kEqualityError[] = "error: Equality operator for given types not supported [err:XPTY0004]";
const char kDurationError[] =
    "error: An attempt to compare a duration type to a non duration type has occurred [err:XPTY0004]";
// Expected for types that have equality but no order, such as QName. A ge row expects the 'lt'
// text and a le row the 'gt' text.
const char kUnexpectedLt[] = "error: Unexpected data type in operator 'lt' [err:XPTY0004]";
const char kUnexpectedGt[] = "error: Unexpected data type in operator 'gt' [err:XPTY0004]";

// Some rows rest on arithmetic. 13:00:00+01:00 is 12:00:00Z, so ge holds there through equality;
// 10:00:00+01:00 is 09:00:00Z, so 10:00:00Z is the later time; P1Y is 12 months, fewer than P13M;
// and PT24H equals P1D although the two durations have different types.
const ComparisonCase comparisonCases[] = {
    {"eq", "integer", "1", "decimal", "1.0", "true"},
    {"lt", "float", "1.5", "double", "2", "true"},
    {"ge", "decimal", "2", "integer", "2", "true"},
    {"gt", "string", "b", "string", "a", "true"},
    {"le", "string", "b", "string", "a", "false"},
    // A string first compares by collation, with a URI too; a URI first by its own equality.
    {"eq", "string", "a", "anyURI", "a", "true"},
    {"eq", "anyURI", "a", "string", "a", "true"},
    {"lt", "anyURI", "a", "string", "b", "true"},
    {"eq", "string", "1", "integer", "1", kStringError},
    {"eq", "integer", "1", "string", "1", kEqualityError},
    {"ne", "integer", "1", "string", "1", kEqualityError},
    {"lt", "integer", "1", "string", "1",
     "error: An attempt to compare a numeric type to a non numeric type has occurred [err:XPTY0004]"},
    {"lt", "string", "1", "integer", "1", kStringError},
    {"gt", "boolean", "true", "boolean", "false", "true"},
    {"lt", "boolean", "true", "integer", "1",
     "error: An attempt to compare a boolean type to a non boolean type has occurred [err:XPTY0004]"},
    {"lt", "date", "2000-01-01", "date", "2000-01-02", "true"},
    {"lt", "date", "2000-01-01", "dateTime", "2000-01-02T00:00:00",
     "error: An attempt to compare a date type to a non date type has occurred [err:XPTY0004]"},
    {"eq", "date", "2000-01-01", "dateTime", "2000-01-01T00:00:00", kEqualityError},
    {"gt", "time", "10:00:00Z", "time", "10:00:00+01:00", "true"},
    {"gt", "time", "10:00:00", "date", "2000-01-01",
     "error: An attempt to compare a time type to a non time type has occurred [err:XPTY0004]"},
    {"ge", "dateTime", "2000-01-01T12:00:00Z", "dateTime", "2000-01-01T13:00:00+01:00", "true"},
    {"le", "dateTime", "2000-01-01T12:00:00", "time", "12:00:00",
     "error: An attempt to compare a dateTime type to a non dateTime type has occurred [err:XPTY0004]"},
    {"lt", "yearMonthDuration", "P1Y", "yearMonthDuration", "P13M", "true"},
    {"gt", "dayTimeDuration", "P1D", "dayTimeDuration", "PT23H", "true"},
    {"eq", "dayTimeDuration", "P1D", "duration", "PT24H", "true"},
    {"lt", "dayTimeDuration", "P1D", "yearMonthDuration", "P1M", kDurationError},
    // le and ge go through the complementary function, and raise its errors.
    {"ge", "duration", "P1D", "duration", "P1D", kUnexpectedLt},
    {"le", "duration", "P1D", "duration", "P1D", kUnexpectedGt},
    {"eq", "QName", "a", "QName", "a", "true"},
    {"lt", "QName", "a", "QName", "a", kUnexpectedLt},
    {"gt", "gYear", "2000", "gYear", "1999", kUnexpectedGt},
    {"lt", "hexBinary", "0A", "hexBinary", "0B", kUnexpectedLt},
    // NaN equals nothing and orders before and after nothing.
    {"eq", "double", "NaN", "double", "NaN", "false"},
    {"ne", "double", "NaN", "double", "NaN", "true"},
    {"le", "double", "NaN", "double", "NaN", "false"},
    {"ge", "double", "NaN", "integer", "1", "false"},
    {"lt", "double", "NaN", "integer", "1", "false"},
    {"gt", "integer", "1", "float", "NaN", "false"},
    {"le", "float", "NaN", "string", "a",
     "error: An attempt to compare a numeric type to a non numeric type has occurred [err:XPTY0004]"},
    {"ge", "double", "INF", "double", "INF", "true"},
    // An empty operand makes the result empty.
    {"eq", nullptr, "", "integer", "1", "()"},
    {"eq", "integer", "1", nullptr, "", "()"},
};

TEST_F(ValueComparisonsTest, OperandTypePairs) {
  for (const ComparisonCase& c : comparisonCases) {
    // Names the row in a failure message. A null type must be replaced first, as a null pointer
    // cannot be appended to a std::string.
    SCOPED_TRACE(std::string(c.type1 ? c.type1 : "()") + " " + c.op + " " + (c.type2 ? c.type2 : "()"));
    EXPECT_EQ(outcome(comparison(c.op, atomicAtRunTime(c.type1, c.value1), atomicAtRunTime(c.type2, c.value2)),
                      /*typed=*/false),
              c.result);
  }
}

TEST_F(ValueComparisonsTest, AnEmptyFirstOperandLeavesTheSecondUnevaluated) {
  int evaluations = 0;
  // The first operand has no items but is typed as zero or one decimal, so typing cannot tell that
  // it is empty and the comparison stays to be evaluated. Only the second operand gets the
  // counter.
  ASTNode* node = build.compile(op<Equals>(
      {build.items({}, nullptr, StaticType(StaticType::DECIMAL_TYPE, 0, 1)), build.items({integer(1)}, &evaluations)}));
  EXPECT_EQ(answer(node), "empty");
  EXPECT_EQ(eval(node), Texts{});
  // Checked after both answer() and eval(), so neither way of evaluating may touch the second
  // operand.
  EXPECT_EQ(evaluations, 0);
  // The "?" comes from the first operand, which may be empty; with exactly one item on both sides,
  // as in the next check, the type is plain xs:boolean.
  EXPECT_EQ(typeText(node), "xs:boolean?");
  EXPECT_EQ(typeText(build.compile(op<LessThan>({build.integer("1"), build.integer("2")}))), "xs:boolean");
}

TEST_F(ValueComparisonsTest, AnOperandThatIsAlwaysEmptyReplacesTheComparisonByTheEmptySequence) {
  build.at(8, 2);
  // Unlike the operand in the test before, a sequence without children is known to be empty at
  // compile time, so the whole node can be replaced.
  ASTNode* node = build.compile(op<LessThan>({build.sequence(), build.ofType(StaticType(StaticType::ITEM_TYPE))}));
  EXPECT_TRUE(XQSequence::isInstance(node));
  EXPECT_EQ(typeText(node), "empty-sequence()");
  // The replacement is a new kind of node, yet it must carry the line that the comparison had.
  EXPECT_EQ(node->getLine(), 8u);
}

TEST_F(ValueComparisonsTest, OperandsAreLimitedToOneItemEvenInXPath1CompatibilityMode) {
  context.setXPath1CompatibilityMode(true);
  const auto pair = [&] { return build.sequence({build.integer("1"), build.integer("2")}); };
  // Taking just the first item of (1, 2) would make this 1 eq 1 and give true; the type error
  // shows that the operand is not cut down to one item.
  EXPECT_EQ(errorCode([&] { eval(build.compile(op<Equals>({pair(), build.integer("1")}))); }), "XPTY0004");
  Equals* node = op<Equals>({build.string("a"), build.integer("1")});
  // Only resolution runs, because the check is on the wrappers it puts round an argument: the
  // promotion of untyped values outside, the treat-as inside it.
  build.resolve(node);
  const XQPromoteUntyped* promote = astCast<XQPromoteUntyped>(node->getArgument(0));
  EXPECT_TRUE(XQTreatAs::isInstance(promote->getExpression()));
}

TEST_F(ValueComparisonsTest, UntypedValuesCompareAsStrings) {
  // As strings "10" sorts before "9", since '1' comes before '9'; as numbers the answer would be
  // false.
  EXPECT_EQ(outcome(op<LessThan>({untyped(u"10"), untyped(u"9")}), /*typed=*/false), "true");
  EXPECT_EQ(outcome(op<Equals>({untyped(u"1"), build.string("1")}), /*typed=*/false), "true");
  // The untyped value becomes a string before the types are compared, so the error is the one for
  // a string as first operand.
  EXPECT_EQ(outcome(op<Equals>({untyped(u"1"), build.integer("1")}), /*typed=*/false), kStringError);
}

TEST_F(ValueComparisonsTest, TypeErrorsGetTheOperatorsLocation) {
  ASTNode* a = build.string("a");
  ASTNode* one = build.integer("1");
  build.at(4, 6);
  ASTNode* node = build.compile(op<Equals>({a, one}));
  // Compiling accepts the mismatched types; the error comes from createResult() itself, before an
  // item is asked for.
  const RaisedError error = raised([&] { node->createResult(dynamic.get(), 0); });
  EXPECT_EQ(error.type, "XPath2ErrorException");
  EXPECT_EQ(error.operation, "Equals::equals");
  EXPECT_EQ(error.line, 4u);
  EXPECT_EQ(error.column, 6u);
  // The value classes' own errors are located too.
  build.at(5, 1);
  ASTNode* dates = build.compile(op<Equals>({atomicAtRunTime("date", "2000-01-01"), atomicAtRunTime("integer", "1")}));
  EXPECT_EQ(raised([&] { dates->boolResult(dynamic.get()); }).line, 5u);
}

TEST_F(ValueComparisonsTest, AnUpdatingOperandIsAStaticError) {
  Equals* node = op<Equals>({build.integer("1"), build.updating()});
  // Typing alone must raise this, and the operation named is the one in the base class that the
  // comparisons share.
  const RaisedError error = raised([&] { build.type(node); });
  EXPECT_EQ(error.code, "XUST0001");
  EXPECT_EQ(error.operation, "ComparisonOperator::staticTyping");
}

TEST_F(ValueComparisonsTest, TheStaticFunctionsTakeACollationAndALocation) {
  // With this collation "A" and "a" are equal; a null collation in the calls below means code
  // point order.
  Collation* blind = caseBlind();
  const AnyAtomicType::Ptr upper = atom("string", "A"), lower = atom("string", "a"), b = atom("string", "b");
  EXPECT_FALSE(Equals::equals(upper, lower, nullptr, dynamic.get(), nullptr));
  EXPECT_TRUE(Equals::equals(upper, lower, blind, dynamic.get(), nullptr));
  EXPECT_FALSE(NotEquals::not_equals(upper, lower, blind, dynamic.get(), nullptr));
  EXPECT_TRUE(Equals::equals(Item::Ptr(upper), Item::Ptr(lower), blind, dynamic.get(), nullptr));
  // Code points put "B" before "a"; the collation does not.
  const AnyAtomicType::Ptr upperB = atom("string", "B");
  EXPECT_TRUE(LessThan::less_than(upperB, lower, nullptr, dynamic.get(), nullptr));
  EXPECT_FALSE(LessThan::less_than(upperB, lower, blind, dynamic.get(), nullptr));
  EXPECT_TRUE(GreaterThan::greater_than(upperB, lower, blind, dynamic.get(), nullptr));
  // "A" and "a" are equal under this collation, so both greater_than_equal and less_than_equal
  // hold, whereas the strict functions need a real difference.
  EXPECT_TRUE(GreaterThanEqual::greater_than_equal(upper, lower, blind, dynamic.get(), nullptr));
  EXPECT_TRUE(LessThanEqual::less_than_equal(lower, upper, blind, dynamic.get(), nullptr));
  EXPECT_FALSE(LessThanEqual::less_than_equal(b, upper, blind, dynamic.get(), nullptr));

  const LocationInfo where(u"q.xq", 12, 3);
  // gDay has no order, so the call fails on its first operand. With no node to take a location
  // from, the error must use the one passed in.
  const RaisedError error =
      raised([&] { GreaterThan::greater_than(atom("gDay", "---01"), lower, nullptr, dynamic.get(), &where); });
  EXPECT_EQ(error.operation, "GreaterThan::greater_than");
  EXPECT_EQ(error.reason, "Unexpected data type in operator 'gt' [err:XPTY0004]");
  EXPECT_EQ(error.line, 12u);
  EXPECT_EQ(error.column, 3u);
}

TEST_F(ValueComparisonsTest, OperatorNames) {
  // The keys are the names comparison() takes; the nodes report theirs in upper case, and do so
  // before any resolution.
  const struct {
    const char* op;
    const char* name;
  } names[] = {{"eq", "EQ"}, {"ne", "NE"}, {"lt", "LT"}, {"le", "LE"}, {"gt", "GT"}, {"ge", "GE"}};
  for (const auto& n : names)
    EXPECT_EQ(utf8(comparison(n.op, build.integer("1"), build.integer("1"))->getOperatorName()), n.name);
}

}  // namespace
}  // namespace vt
