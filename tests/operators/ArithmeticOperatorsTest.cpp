// Arithmetic operators: results and errors per pair of operand types, known
// statically and only at run time, the static-type rules, the operand
// preparation, integer division and unary minus.
#include <vantor/operators/Divide.hpp>
#include <vantor/operators/Equals.hpp>
#include <vantor/operators/IntegerDivide.hpp>
#include <vantor/operators/Minus.hpp>
#include <vantor/operators/Mod.hpp>
#include <vantor/operators/Multiply.hpp>
#include <vantor/operators/Plus.hpp>
#include <vantor/operators/UnaryMinus.hpp>

#include "OperatorTest.hpp"

#include <string>

namespace vt {
namespace {

// Builds small operator trees, compiles and evaluates them, and compares the outcome as text: a
// type and value, () for empty, or the error message. Tables of operand pairs drive the broad
// checks, and the fixture's two helpers turn a table row into a tree. The remaining tests take the
// compile steps apart: resolving wraps the operands, typing then derives the static type or raises
// the static error, and evaluation comes last. Positions are set with build.at before a node is
// built, so the order of these calls decides which location an error carries.
class ArithmeticOperatorsTest : public OperatorTest {
protected:
  /// `a op b` for op one of + - * div idiv mod.
  XQOperator* arithmetic(const std::string& name, ASTNode* a, ASTNode* b) {
    if (name == "+") return op<Plus>({a, b});
    if (name == "-") return op<Minus>({a, b});
    if (name == "*") return op<Multiply>({a, b});
    if (name == "div") return op<Divide>({a, b});
    if (name == "idiv") return op<IntegerDivide>({a, b});
    // Names not matched above end here, so a table row must spell op exactly as one of the listed
    // names.
    return op<Mod>({a, b});
  }

  /// A literal of an XML Schema type, or () for a null type.
  ASTNode* literal(const char* type, const char* text) {
    // The cast gives both branches of the conditional one pointer type.
    return type == nullptr ? static_cast<ASTNode*>(build.sequence()) : build.literal(type, text);
  }
};

// One operand pair with its expected outcome. Types are local names such as integer or
// dayTimeDuration; a null type stands for the empty sequence, and the value beside it is not used.
struct PairCase {
  const char* op;
  const char* type1;
  const char* value1;
  const char* type2;
  const char* value2;
  const char* result;               // with literal operands, whose types are known statically
  // The default lets a row leave this field out, and the run-time pass then expects result as
  // well.
  const char* atRunTime = nullptr;  // when the types show only at run time, if different
};

// Shared by two rows: it is the run-time error for a non-numeric first operand, and the error in
// both passes for a non-numeric second one.
const char kIntegerDivideNonNumeric[] =
    "error: An attempt to integer divide a non numeric type to a numeric type has occurred [err:XPTY0004]";

const PairCase pairCases[] = {
    // Numbers promote to the wider kind.
    {"+", "integer", "1", "integer", "2", "integer:3"},
    {"+", "decimal", "1.5", "integer", "1", "decimal:2.5"},
    {"+", "integer", "1", "float", "1.5", "float:2.5"},
    {"+", "float", "1.5", "double", "1", "double:2.5"},
    {"-", "integer", "5", "integer", "7", "integer:-2"},
    {"*", "decimal", "1.5", "integer", "4", "decimal:6"},
    {"div", "integer", "7", "integer", "2", "decimal:3.5"},
    {"div", "integer", "1", "integer", "3", "decimal:0.3333333333333333333333333333333"},
    {"div", "integer", "1", "integer", "0", "error: Division by zero [err:FOAR0001]"},
    {"div", "double", "1", "integer", "0", "double:INF"},
    {"div", "double", "-1", "integer", "0", "double:-INF"},
    {"idiv", "decimal", "7.5", "integer", "2", "integer:3"},
    {"mod", "integer", "5", "integer", "3", "integer:2"},
    {"mod", "integer", "5", "integer", "0", "error: Division by zero [err:FOAR0001]"},
    {"mod", "double", "5", "integer", "0", "double:NaN"},
    // Dates, times and durations.
    {"+", "date", "2000-01-31", "yearMonthDuration", "P1M", "date:2000-02-29"},
    {"+", "yearMonthDuration", "P1M", "date", "2000-01-31", "date:2000-02-29"},
    {"+", "date", "2001-01-31", "yearMonthDuration", "P1M", "date:2001-02-28"},
    {"+", "date", "2000-12-31", "dayTimeDuration", "P1DT23H", "date:2001-01-01"},
    {"+", "dateTime", "2000-02-28T23:30:00", "dayTimeDuration", "PT1H", "dateTime:2000-02-29T00:30:00"},
    {"+", "dayTimeDuration", "PT1H", "dateTime", "2000-02-28T23:30:00", "dateTime:2000-02-29T00:30:00"},
    {"+", "dateTime", "2000-03-31T12:00:00Z", "yearMonthDuration", "P1Y1M", "dateTime:2001-04-30T12:00:00Z"},
    {"+", "time", "23:00:00", "dayTimeDuration", "PT2H", "time:01:00:00"},
    {"+", "dayTimeDuration", "PT2H", "time", "23:00:00", "time:01:00:00"},
    {"+", "dayTimeDuration", "P1D", "dayTimeDuration", "PT36H", "dayTimeDuration:P2DT12H"},
    {"+", "yearMonthDuration", "P11M", "yearMonthDuration", "P1M", "yearMonthDuration:P1Y"},
    {"-", "dateTime", "2000-03-01T00:00:00Z", "dateTime", "2000-02-28T12:00:00Z", "dayTimeDuration:P1DT12H"},
    {"-", "dateTime", "2000-01-01T00:00:00+01:00", "dateTime", "2000-01-01T00:00:00Z", "dayTimeDuration:-PT1H"},
    {"-", "date", "2000-03-01", "date", "2000-02-01", "dayTimeDuration:P29D"},
    {"-", "time", "01:00:00", "time", "23:00:00", "dayTimeDuration:-PT22H"},
    {"-", "date", "2000-03-31", "yearMonthDuration", "P1M", "date:2000-02-29"},
    {"-", "dateTime", "2000-05-31T10:00:00", "yearMonthDuration", "P3M", "dateTime:2000-02-29T10:00:00"},
    {"-", "date", "2000-03-01", "dayTimeDuration", "P1D", "date:2000-02-29"},
    {"-", "time", "00:30:00", "dayTimeDuration", "PT1H", "time:23:30:00"},
    {"-", "dayTimeDuration", "PT1H", "dayTimeDuration", "PT90M", "dayTimeDuration:-PT30M"},
    {"-", "yearMonthDuration", "P1Y", "yearMonthDuration", "P13M", "yearMonthDuration:-P1M"},
    {"*", "dayTimeDuration", "PT1H30M", "integer", "2", "dayTimeDuration:PT3H"},
    {"*", "decimal", "0.5", "dayTimeDuration", "PT1H", "dayTimeDuration:PT30M"},
    {"*", "yearMonthDuration", "P1M", "decimal", "1.5", "yearMonthDuration:P2M"},
    {"*", "double", "2", "yearMonthDuration", "P1Y1M", "yearMonthDuration:P2Y2M"},
    {"div", "dayTimeDuration", "PT1H", "integer", "4", "dayTimeDuration:PT15M"},
    {"div", "yearMonthDuration", "P1Y", "decimal", "2.5", "yearMonthDuration:P5M"},
    {"div", "dayTimeDuration", "PT1H", "dayTimeDuration", "PT30M", "decimal:2"},
    {"div", "yearMonthDuration", "P1Y", "yearMonthDuration", "-P5M", "decimal:-2.4"},
    {"div", "yearMonthDuration", "P1Y", "integer", "0", "error: Overflow in duration operation [err:FODT0002]"},
    // The value layer's limits reach the operators.
    {"+", "date", "2147483647-12-31", "dayTimeDuration", "P1D",
     "error: Overflow/underflow in date/time operation [err:FODT0001]"},
    {"+", "date", "2000-01-01", "yearMonthDuration", "P3000000000Y",
     "error: Overflow/underflow in date/time operation [err:FODT0001]"},
    {"*", "yearMonthDuration", "P1Y", "double", "1e300", "error: Overflow in duration operation [err:FODT0002]"},
    // Pairs outside the tables: the static error names the operator; at run
    // time each class says what it was given.
    {"+", "string", "a", "integer", "1",
     "error: The operator Plus has been called on invalid operand types [err:XPTY0004]",
     "error: The operator add ('+') has been called on invalid operand types [err:XPTY0004]"},
    {"+", "integer", "1", "string", "a",
     "error: The operator Plus has been called on invalid operand types [err:XPTY0004]",
     "error: An attempt to add a non numeric type to a numeric type has occurred [err:XPTY0004]"},
    {"+", "date", "2000-01-01", "date", "2000-01-01",
     "error: The operator Plus has been called on invalid operand types [err:XPTY0004]",
     "error: An invalid attempt to add to xs:date type has occurred [err:XPTY0004]"},
    {"+", "time", "10:00:00", "yearMonthDuration", "P1M",
     "error: The operator Plus has been called on invalid operand types [err:XPTY0004]",
     "error: An invalid attempt to add to xs:time type has occurred [err:XPTY0004]"},
    {"+", "dateTime", "2000-01-01T00:00:00", "time", "10:00:00",
     "error: The operator Plus has been called on invalid operand types [err:XPTY0004]",
     "error: An invalid attempt to add to xs:dateTime type has occurred [err:XPTY0004]"},
    {"+", "dayTimeDuration", "P1D", "yearMonthDuration", "P1M",
     "error: The operator Plus has been called on invalid operand types [err:XPTY0004]",
     "error: An invalid attempt to add to xdt:dayTimeDuration type has occurred [err:XPTY0004]"},
    {"+", "yearMonthDuration", "P1M", "time", "10:00:00",
     "error: The operator Plus has been called on invalid operand types [err:XPTY0004]",
     "error: An invalid attempt to add to xdt:yearMonthDuration type has occurred [err:XPTY0004]"},
    // xs:duration's static type takes in its two derived types, so only evaluation refuses this pair.
    {"+", "duration", "P1D", "duration", "P1D",
     "error: The operator add ('+') has been called on invalid operand types [err:XPTY0004]"},
    {"-", "string", "a", "integer", "1",
     "error: The operator Minus has been called on invalid operand types [err:XPTY0004]",
     "error: The operator subtract ('-') has been called on invalid operand types [err:XPTY0004]"},
    {"-", "integer", "1", "dayTimeDuration", "P1D",
     "error: The operator Minus has been called on invalid operand types [err:XPTY0004]",
     "error: An attempt to subtract a non numeric type from a numeric type has occurred [err:XPTY0004]"},
    {"-", "date", "2000-01-01", "time", "10:00:00",
     "error: The operator Minus has been called on invalid operand types [err:XPTY0004]",
     "error: An invalid attempt to subtract from xs:date type has occurred [err:XPTY0004]"},
    {"-", "time", "10:00:00", "date", "2000-01-01",
     "error: The operator Minus has been called on invalid operand types [err:XPTY0004]",
     "error: An invalid attempt to subtract from xs:time type has occurred [err:XPTY0004]"},
    {"-", "dateTime", "2000-01-01T00:00:00", "date", "2000-01-01",
     "error: The operator Minus has been called on invalid operand types [err:XPTY0004]",
     "error: An invalid attempt to subtract from xs:dateTime type has occurred [err:XPTY0004]"},
    {"-", "dayTimeDuration", "P1D", "date", "2000-01-01",
     "error: The operator Minus has been called on invalid operand types [err:XPTY0004]",
     "error: An invalid attempt to subtract from xdt:dayTimeDuration type has occurred [err:XPTY0004]"},
    {"-", "yearMonthDuration", "P1M", "dayTimeDuration", "P1D",
     "error: The operator Minus has been called on invalid operand types [err:XPTY0004]",
     "error: An invalid attempt to subtract from xdt:yearMonthDuration type has occurred [err:XPTY0004]"},
    {"*", "dayTimeDuration", "P1D", "dayTimeDuration", "P1D",
     "error: The operator Mul has been called on invalid operand types [err:XPTY0004]",
     "error: The operator * has been called on invalid operand types [err:XPTY0004]"},
    {"*", "integer", "2", "string", "a",
     "error: The operator Mul has been called on invalid operand types [err:XPTY0004]",
     "error: An attempt to multiply a non numeric type to a numeric type has occurred [err:XPTY0004]"},
    {"div", "string", "a", "integer", "1",
     "error: The operator Div has been called on invalid operand types [err:XPTY0004]",
     "error: The operator div has been called on invalid operand types [err:XPTY0004]"},
    {"div", "integer", "1", "dayTimeDuration", "P1D",
     "error: The operator Div has been called on invalid operand types [err:XPTY0004]",
     "error: An attempt to divide a numeric type by a non-numeric type has occurred [err:XPTY0004]"},
    {"div", "dayTimeDuration", "PT1H", "yearMonthDuration", "P1M",
     "error: The operator Div has been called on invalid operand types [err:XPTY0004]",
     "error: An attempt to divide an xs:duration by an invalid type has occured [err:XPTY0004]"},
    {"idiv", "string", "a", "integer", "1",
     "error: The operator IDiv has been called on invalid operand types [err:XPTY0004]", kIntegerDivideNonNumeric},
    // Integer division types its result by its first operand alone.
    {"idiv", "integer", "1", "string", "a", kIntegerDivideNonNumeric},
    {"mod", "string", "a", "integer", "1",
     "error: The operator Mod has been called on invalid operand types [err:XPTY0004]",
     "error: The operator mod has been called on invalid operand types [err:XPTY0004]"},
    {"mod", "integer", "1", "string", "a",
     "error: The operator Mod has been called on invalid operand types [err:XPTY0004]",
     "error: An attempt to mod a non numeric type to a numeric type has occurred [err:XPTY0004]"},
    // An empty operand makes the result empty, whatever the other one is.
    {"+", nullptr, "", "integer", "1", "()"},
    {"+", "integer", "1", nullptr, "", "()"},
    {"+", nullptr, "", "string", "a", "()"},
    {"div", "date", "2000-01-01", nullptr, "", "()"},
};

// Runs the rows twice, because a wrong pair is refused in two places: by static typing when the
// operand types are known, and by the evaluation code when they are not.
TEST_F(ArithmeticOperatorsTest, OperandTypePairsStaticallyAndAtRunTime) {
  for (const PairCase& c : pairCases) {
    // Names the row in a failure message. A null type is replaced by () because building a
    // std::string from a null pointer is undefined.
    SCOPED_TRACE(std::string(c.type1 ? c.type1 : "()") + " " + c.op + " " + (c.type2 ? c.type2 : "()"));
    EXPECT_EQ(outcome(arithmetic(c.op, literal(c.type1, c.value1), literal(c.type2, c.value2))), c.result);
    // An empty operand has no atomic type that could be held back until run time.
    if (c.type1 == nullptr || c.type2 == nullptr) continue;
    // The operands have the same values, but static typing cannot see their exact types and lets
    // the pair through. For a string plus an integer the message therefore changes from "The
    // operator Plus" to "The operator add ('+')".
    EXPECT_EQ(outcome(arithmetic(c.op, atomicAtRunTime(c.type1, c.value1), atomicAtRunTime(c.type2, c.value2))),
              c.atRunTime != nullptr ? c.atRunTime : c.result);
  }
}

// Like PairCase, but with a type for both operands and one expected outcome, since these rows run
// with literals only.
struct SignCase {
  const char* op;
  const char* type1;
  const char* value1;
  const char* type2;
  const char* value2;
  const char* result;
};

// idiv truncates toward zero; mod takes the sign of the dividend.
const SignCase signCases[] = {
    {"idiv", "integer", "7", "integer", "2", "integer:3"},
    {"idiv", "integer", "-7", "integer", "2", "integer:-3"},
    {"idiv", "integer", "7", "integer", "-2", "integer:-3"},
    {"idiv", "integer", "-7", "integer", "-2", "integer:3"},
    {"idiv", "integer", "-1", "integer", "3", "integer:0"},
    {"idiv", "double", "7.5", "double", "-2", "integer:-3"},
    {"idiv", "integer", "5", "double", "INF", "integer:0"},
    {"idiv", "integer", "123456789012345678901234567890", "integer", "7", "integer:17636684144620811271604938270"},
    {"idiv", "integer", "5", "integer", "0", "error: Division by zero [err:FOAR0001]"},
    {"idiv", "double", "5", "integer", "0", "error: Division by zero [err:FOAR0001]"},
    // The zero test comes before the NaN test.
    {"idiv", "double", "NaN", "integer", "0", "error: Division by zero [err:FOAR0001]"},
    {"idiv", "double", "INF", "integer", "2",
     "error: Either operand is NaN or the dividend is INF or -INF [err:FOAR0002]"},
    {"idiv", "integer", "2", "float", "NaN",
     "error: Either operand is NaN or the dividend is INF or -INF [err:FOAR0002]"},
    {"mod", "integer", "5", "integer", "3", "integer:2"},
    {"mod", "integer", "-5", "integer", "3", "integer:-2"},
    {"mod", "integer", "5", "integer", "-3", "integer:2"},
    {"mod", "integer", "-5", "integer", "-3", "integer:-2"},
    {"mod", "decimal", "5.5", "integer", "2", "decimal:1.5"},
    {"mod", "double", "-5.5", "integer", "2", "double:-1.5"},
    {"mod", "integer", "5", "double", "INF", "double:5"},
    {"mod", "double", "INF", "integer", "2", "double:NaN"},
};

// The two operators must agree on signs: dividend = quotient * divisor + remainder. For -5 and 3
// the quotient is -1 and the remainder -2, as -1 * 3 - 2 = -5; for 5 and -3 they are -1 and 2. The
// row with a 30-digit dividend goes beyond 64 bits and must still divide exactly.
TEST_F(ArithmeticOperatorsTest, IntegerDivisionAndModulusSigns) {
  for (const SignCase& c : signCases) {
    SCOPED_TRACE(std::string(c.value1) + " " + c.op + " " + c.value2);
    // An infinite divisor is allowed where an infinite dividend is not: 5 idiv INF truncates to 0,
    // and 5 mod INF leaves the 5.
    EXPECT_EQ(outcome(arithmetic(c.op, literal(c.type1, c.value1), literal(c.type2, c.value2))), c.result);
  }
}

// An operator with the static types of its operands and the text of the type it should derive. An
// operand type may be a union of several kinds and may carry bounds on the number of items.
struct StaticTypeCase {
  const char* op;
  StaticType t1;
  StaticType t2;
  const char* expected;
};

// Checks the types derived at compile time; nothing is evaluated, so the operands need a type but
// no value.
TEST_F(ArithmeticOperatorsTest, StaticTypesFollowTheOperandTypes) {
  using T = StaticType;
  // For a union, the kinds are combined pair by pair, and pairs the operator does not accept drop
  // out. Date or time plus a year-month duration leaves xs:date, because a time cannot take
  // months. Decimal or date plus day-time duration or decimal leaves date (from date and duration)
  // and decimal (from two decimals). Bounds of 0 and 1 on an operand carry over to the result as
  // the question mark.
  const StaticTypeCase cases[] = {
      {"+", T(T::DECIMAL_TYPE), T(T::DECIMAL_TYPE), "xs:decimal"},
      {"+", T(T::DECIMAL_TYPE), T(T::FLOAT_TYPE), "xs:float"},
      {"+", T(T::DECIMAL_TYPE | T::FLOAT_TYPE), T(T::DOUBLE_TYPE), "xs:double"},
      {"*", T(T::DECIMAL_TYPE | T::FLOAT_TYPE), T(T::DECIMAL_TYPE), "(xs:decimal | xs:float)"},
      // Untyped values are promoted to xs:double before the operator sees them.
      {"+", T(T::UNTYPED_ATOMIC_TYPE), T(T::DECIMAL_TYPE), "xs:double"},
      {"+", T(T::DECIMAL_TYPE, 0, 1), T(T::DECIMAL_TYPE), "xs:decimal?"},
      {"+", T(), T(T::DECIMAL_TYPE), "item()?"},
      {"+", T(T::DATE_TYPE | T::TIME_TYPE), T(T::YEAR_MONTH_DURATION_TYPE), "xs:date"},
      {"+", T(T::DAY_TIME_DURATION_TYPE), T(T::DATE_TIME_TYPE | T::TIME_TYPE), "(xs:dateTime | xs:time)"},
      {"+", T(T::DECIMAL_TYPE | T::DATE_TYPE), T(T::DAY_TIME_DURATION_TYPE | T::DECIMAL_TYPE),
       "(xs:date | xs:decimal)"},
      {"-", T(T::DATE_TYPE), T(T::DATE_TYPE), "xs:dayTimeDuration"},
      {"-", T(T::DATE_TIME_TYPE), T(T::DAY_TIME_DURATION_TYPE | T::DATE_TIME_TYPE),
       "(xs:dateTime | xs:dayTimeDuration)"},
      {"-", T(T::YEAR_MONTH_DURATION_TYPE), T(T::YEAR_MONTH_DURATION_TYPE), "xs:yearMonthDuration"},
      {"*", T(T::YEAR_MONTH_DURATION_TYPE), T(T::DECIMAL_TYPE), "xs:yearMonthDuration"},
      {"*", T(T::DOUBLE_TYPE), T(T::DAY_TIME_DURATION_TYPE), "xs:dayTimeDuration"},
      {"div", T(T::DAY_TIME_DURATION_TYPE), T(T::DAY_TIME_DURATION_TYPE), "xs:decimal"},
      {"div", T(T::YEAR_MONTH_DURATION_TYPE), T(T::FLOAT_TYPE), "xs:yearMonthDuration"},
      {"idiv", T(T::DOUBLE_TYPE), T(T::STRING_TYPE), "xs:decimal"},
      {"idiv", T(T::FLOAT_TYPE, 0, 1), T(T::DECIMAL_TYPE), "xs:decimal?"},
      {"mod", T(T::FLOAT_TYPE), T(T::FLOAT_TYPE), "xs:float"},
  };
  for (const StaticTypeCase& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " -> " + c.expected);
    // Each row gets fresh operand nodes, since compiling rewrites the tree around them.
    EXPECT_EQ(typeText(build.compile(arithmetic(c.op, build.ofType(c.t1), build.ofType(c.t2)))), c.expected);
  }
  // The string part of the union cannot be negated and drops out, leaving the decimal part. The
  // false argument selects minus; true selects unary plus.
  EXPECT_EQ(typeText(build.compile(
                op<UnaryMinus>({build.ofType(StaticType(StaticType::DECIMAL_TYPE | StaticType::STRING_TYPE))}, false))),
            "xs:decimal");
  // As with the binary operators, an untyped operand is promoted before the result type is
  // derived.
  EXPECT_EQ(typeText(build.compile(op<UnaryMinus>({build.ofType(StaticType(StaticType::UNTYPED_ATOMIC_TYPE))}, false))),
            "xs:double");
}

// The static type stays at zero or one item although the value is known to be empty, so code that
// relies on the type must still allow for one item. This matches the item()? expected for an empty
// operand in the table of static types.
TEST_F(ArithmeticOperatorsTest, AnEmptyOperandGivesAnEmptyResultOfAtMostOneItem) {
  ASTNode* node = build.compile(op<Plus>({build.sequence(), build.integer("1")}));
  EXPECT_EQ(eval(node), Texts{});
  const StaticType& type = node->getStaticAnalysis().getStaticType();
  EXPECT_EQ(type.getMin(), 0u);
  EXPECT_EQ(type.getMax(), 1u);
}

// Resolves and types the node in separate steps, so that the wrappers put around an operand can be
// inspected in between.
TEST_F(ArithmeticOperatorsTest, OperandsAreAtomizedCheckedAndPromotedAtTheOperator) {
  // The operand is placed at column 1 and the operator at column 7, which shows whose position the
  // wrappers take.
  build.at(3, 1);
  ASTNode* operand = build.string("a");
  build.at(3, 7);
  Plus* node = op<Plus>({operand, build.integer("1")});
  // The operator stays the root of the tree; resolving only replaces its arguments.
  ASSERT_EQ(build.resolve(node), node);
  // The wrappers are unpacked from the outside in. Evaluation runs the other way: the operand is
  // atomized, then checked for its number of items, then promoted if untyped. The check has to
  // follow atomization, because it counts atomic values.
  const XQPromoteUntyped* promote = astCast<XQPromoteUntyped>(node->getArgument(0));
  const XQTreatAs* check = astCast<XQTreatAs>(promote->getExpression());
  const XQAtomize* atomize = astCast<XQAtomize>(check->getExpression());
  EXPECT_EQ(atomize->getExpression(), operand);
  // The casts give the braced list a single element type, which the loop needs to deduce it.
  for (const ASTNode* wrapper : {static_cast<const ASTNode*>(promote), static_cast<const ASTNode*>(check),
                                 static_cast<const ASTNode*>(atomize)}) {
    EXPECT_EQ(wrapper->getLine(), 3u);
    // Column 7 and not 1: a failure in preparing the operand is reported at the operator.
    EXPECT_EQ(wrapper->getColumn(), 7u);
  }
  // Optional lets an empty operand through, which the operator answers with an empty result, while
  // two or more items fail the check.
  EXPECT_EQ(check->getSequenceType()->getOccurrenceIndicator(), SequenceType::OCCURS_OPTIONAL);
  EXPECT_EQ(check->getErrorCode(), XQTreatAs::err_XPTY0004);

  // The static error is the operator's, at its location.
  const RaisedError error = raised([&] { build.type(node); });
  EXPECT_EQ(error.operation, "ArithmeticOperator::staticResolution");
  EXPECT_EQ(error.reason, "The operator Plus has been called on invalid operand types [err:XPTY0004]");
  EXPECT_EQ(error.line, 3u);
  EXPECT_EQ(error.column, 7u);
}

TEST_F(ArithmeticOperatorsTest, MoreThanOneItemIsAnErrorOutsideXPath1CompatibilityMode) {
  // Builds new nodes on each call, so the two halves of the test share no tree that was already
  // resolved.
  const auto pair = [&] { return build.sequence({build.integer("1"), build.integer("2")}); };
  // Two items in one operand fail the item check with the type error code.
  EXPECT_EQ(errorCode([&] { eval(build.compile(op<Plus>({pair(), build.integer("3")}))); }), "XPTY0004");
  // The mode must be set before the next node is resolved, because resolving decides whether the
  // check is inserted.
  context.setXPath1CompatibilityMode(true);
  // No check is inserted: only the first item counts.
  Plus* node = op<Plus>({pair(), build.integer("3")});
  build.resolve(node);
  // In the normal mode the item check sits directly inside the promotion; here that place must
  // hold something else.
  EXPECT_FALSE(XQTreatAs::isInstance(astCast<XQPromoteUntyped>(node->getArgument(0))->getExpression()));
  // The operand (1, 2) counts as 1, so the sum is 1 + 3 = 4, and it stays an integer because
  // nothing was untyped.
  EXPECT_EQ(evalTyped(build.type(node)), Texts{"integer:4"});
}

TEST_F(ArithmeticOperatorsTest, UntypedValuesBecomeDoubles) {
  // The integer 1 is promoted as well, since the other operand has become a double.
  EXPECT_EQ(outcome(op<Plus>({untyped(u"2"), build.integer("1")})), "double:3");
  // The untyped 2 turns into a double first, and a double is a valid factor for a duration.
  EXPECT_EQ(outcome(op<Multiply>({untyped(u"2"), build.literal("dayTimeDuration", "PT1H")})), "dayTimeDuration:PT2H");
  // Text that is no number fails in the conversion to double, so the code is that of a bad cast
  // value and not the operator's type error.
  EXPECT_EQ(errorCode([&] { eval(build.compile(op<Plus>({untyped(u"x"), build.integer("1")}))); }), "FORG0001");
}

TEST_F(ArithmeticOperatorsTest, TheSecondOperandIsEvaluatedFirst) {
  EXPECT_EQ(errorCode([&] {
              // Both operands throw, each with its own code, so the code that arrives tells which
              // one ran first.
              eval(build.compile(op<Plus>({build.throwing("FOER0001"), build.throwing("FOER0002")})));
            }),
            "FOER0002");
  // Even when the first operand is empty, the second is evaluated.
  EXPECT_EQ(errorCode([&] {
              // The result would be empty whatever the second operand gives, yet its error must
              // still surface: an empty first operand is no shortcut.
              eval(build.compile(op<Minus>({build.sequence(), build.throwing("FOER0002")})));
            }),
            "FOER0002");
}

TEST_F(ArithmeticOperatorsTest, ErrorsOfTheValuesGetTheOperatorsLocation) {
  ASTNode* one = build.integer("1");
  ASTNode* zero = build.integer("0");
  // Set after the two literals are built, so this position belongs to the operator alone.
  build.at(5, 11);
  ASTNode* node = build.compile(op<Divide>({one, zero}));
  // The division fails inside the values, which know no position; the operator has to supply its
  // own.
  const RaisedError error = raised([&] { eval(node); });
  EXPECT_EQ(error.code, "FOAR0001");
  EXPECT_EQ(error.line, 5u);
  EXPECT_EQ(error.column, 11u);
  // An error that has a position keeps it.
  build.at(6, 2);
  ASTNode* throwing = build.throwing();
  // Moves the position on, so the operator stands at 7:3 while the throwing operand keeps 6:2.
  build.at(7, 3);
  const RaisedError operand = raised([&] { eval(build.compile(op<Plus>({build.integer("1"), throwing}))); });
  // The operator must fill in a location only where none is set; overwriting it would report 7:3
  // here and hide the real source of the error.
  EXPECT_EQ(operand.line, 6u);
  EXPECT_EQ(operand.column, 2u);
}

TEST_F(ArithmeticOperatorsTest, AnUpdatingOperandIsAStaticError) {
  build.at(2, 4);
  Plus* node = op<Plus>({build.integer("1"), build.updating()});
  // Typed without being resolved, the operand has no wrappers, so the operator's own check has to
  // refuse it. The operation name below confirms that.
  const RaisedError error = raised([&] { build.type(node); });
  EXPECT_EQ(error.code, "XUST0001");
  EXPECT_EQ(error.operation, "ArithmeticOperator::staticTyping");
  EXPECT_EQ(error.line, 2u);
  // Resolved first, the operand's wrappers stand at the operator and refuse it there.
  build.at(1, 1);
  // The updating operand stands at 1:1 and the operator at 2:9, so the position in the error tells
  // which of them reported it.
  ASTNode* updating = build.updating();
  build.at(2, 9);
  // compile resolves before it types, so here the wrappers meet the updating operand before the
  // operator does.
  const RaisedError compiled = raised([&] { build.compile(op<Minus>({updating, build.integer("1")})); });
  EXPECT_EQ(compiled.code, "XUST0001");
  EXPECT_EQ(compiled.line, 2u);
  EXPECT_EQ(compiled.column, 9u);
}

// Negation works on all numeric kinds, while unary plus is gone after compiling. Both still refuse
// an operand that is known statically to be non-numeric.
TEST_F(ArithmeticOperatorsTest, UnaryMinusNegatesNumbersAndUnaryPlusLeavesTheTree) {
  const auto minus = [&](ASTNode* operand) { return op<UnaryMinus>({operand}, false); };
  EXPECT_EQ(outcome(minus(build.integer("1"))), "integer:-1");
  EXPECT_EQ(outcome(minus(build.integer("0"))), "integer:0");
  // Doubles have a signed zero, integers do not, so the same negation gives -0 here and 0 in the
  // line above.
  EXPECT_EQ(outcome(minus(build.dbl("0"))), "double:-0");
  EXPECT_EQ(outcome(minus(build.literal("float", "NaN"))), "float:NaN");
  EXPECT_EQ(outcome(minus(build.literal("float", "-INF"))), "float:INF");
  // An empty operand gives an empty result, as with the binary operators.
  EXPECT_EQ(outcome(minus(build.sequence())), "()");
  EXPECT_EQ(outcome(minus(build.string("a"))),
            "error: The operator UMinus has been called on invalid operand types [err:XPTY0004]");
  // Unary plus computes nothing, but it is typed before it disappears, so a string literal is
  // refused just as for minus.
  EXPECT_EQ(outcome(op<UnaryMinus>({build.string("a")}, true)),
            "error: The operator UMinus has been called on invalid operand types [err:XPTY0004]");
  // With the type unknown until evaluation, the static check passes and the evaluation code raises
  // its own message.
  EXPECT_EQ(outcome(minus(atomicAtRunTime("string", "a"))),
            "error: An attempt to apply unary minus a non numeric type has occurred [err:XPTY0004]");

  // Unary plus gives its place to its prepared operand, whose value passes unchanged, numeric or not.
  ASTNode* plus = build.compile(op<UnaryMinus>({atomicAtRunTime("string", "a")}, true));
  // compile may return another node than the one it was given, so callers must go on with the
  // returned pointer.
  EXPECT_FALSE(XQOperator::isInstance(plus));
  EXPECT_EQ(evalTyped(plus), Texts{"string:a"});
  // The prepared operand keeps its type: an integer is not promoted by passing through unary plus.
  EXPECT_EQ(evalTyped(build.compile(op<UnaryMinus>({build.integer("5")}, true))), Texts{"integer:5"});
}

// Doubles and floats are exact decimals within the IEEE ranges, not binary
// fractions: the README lists these differences.
TEST_F(ArithmeticOperatorsTest, DoublesAndFloatsComputeAsExactDecimals) {
  // Binary doubles would give 0.30000000000000004 here.
  EXPECT_EQ(outcome(arithmetic("+", build.dbl("0.1"), build.dbl("0.2"))), "double:0.3");
  // The same sum computed in binary compares unequal to 0.3; an exact decimal sum makes the
  // comparison true.
  EXPECT_EQ(outcome(op<Equals>({op<Plus>({build.dbl("0.1"), build.dbl("0.2")}), build.dbl("0.3")})), "boolean:true");
  // 16777217 is 2^24 + 1, the first whole number a binary float cannot hold. A decimal float keeps
  // it, and adding the integer 0 must not round it to 16777216.
  EXPECT_EQ(outcome(arithmetic("+", build.literal("float", "16777217"), build.integer("0"))), "float:1.6777217E7");
  // The product 1e-310 lies below the smallest normal double, about 2.2e-308, and becomes zero.
  // Binary arithmetic could still hold it as a subnormal number.
  EXPECT_EQ(outcome(arithmetic("*", build.dbl("1e-300"), build.dbl("1e-10"))), "double:0");
  // The same limit for floats: 1e-40 is below the smallest normal float, about 1.2e-38.
  EXPECT_EQ(outcome(arithmetic("*", build.literal("float", "1e-30"), build.literal("float", "1e-10"))), "float:0");
  const AnyAtomicType::Ptr tenth = atom("float", "0.1");
  // Widening a binary float 0.1 would show digits such as 0.10000000149011612; the decimal value
  // passes to double unchanged.
  EXPECT_EQ(utf8(tenth->castAs(AnyAtomicType::AOT_DOUBLE, dynamic.get())->asString(dynamic.get())), "0.1");
}

// The static Plus::plus takes values that are already evaluated, so none of the atomizing,
// checking and typing of the node takes place; the caller passes the context and, if it has one, a
// location.
TEST_F(ArithmeticOperatorsTest, PlusWorksWithoutAnOperatorNode) {
  const AnyAtomicType::Ptr hour = atom("dayTimeDuration", "PT1H"), time = atom("time", "23:30:00");
  // PT1H and 23:30 make 24:30, which wraps to 00:30. The duration comes first, so this also covers
  // the swapped order of operands. A null location is accepted.
  EXPECT_EQ(utf8(Plus::plus(hour, time, dynamic.get(), nullptr)->asString(dynamic.get())), "00:30:00");
  // A null pointer plays the part of the empty sequence, and the result is null in turn; callers
  // must test it before use.
  EXPECT_TRUE(Plus::plus(hour, AnyAtomicType::Ptr(), dynamic.get(), nullptr).isNull());
  const LocationInfo where(u"q.xq", 9, 9);
  // Without a node to supply the position, the error takes its line from the location passed in.
  EXPECT_EQ(raised([&] { Plus::plus(hour, atom("string", "a"), dynamic.get(), &where); }).line, 9u);
}

}  // namespace
}  // namespace vt
