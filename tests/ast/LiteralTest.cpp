// Literals: numeric folding with frozen digits and canonical event texts,
// the literal factory over computed items, timezones, QName events.
#include <vantor/ast/XQLiteral.hpp>
#include <vantor/ast/XQNumericLiteral.hpp>
#include <vantor/ast/XQQNameLiteral.hpp>
#include <vantor/ast/XQSequence.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDateOrDerived.hpp>
#include <vantor/items/ATDoubleOrDerived.hpp>
#include <vantor/memory/BaseMemoryManager.hpp>

#include "ExpressionTest.hpp"
#include "support/EventRecorder.hpp"
#include "support/TestItems.hpp"

namespace vt {
namespace {

// Follows literals from their source text or from a computed item to the node kind, static type,
// events and items they give. Numeric text is compiled into a numeric literal, while
// XQLiteral::create picks the node kind from an item's type and value. The tests compare event
// texts with evaluated values so that both outputs of a literal agree, and the last tests cover
// limits: how many items are folded, and when evaluations share an item.
class LiteralTest : public ExpressionTest {
protected:
  std::vector<std::string> events(const ASTNode* node) {
    EventRecorder recorder;
    EXPECT_TRUE(node->generateEvents(&recorder, dynamic.get(), true, true).isNull());
    return recorder.events;
  }
};

// One row: the type's local name, the literal as written, and the text expected both from events
// and from evaluation.
struct NumericCase {
  const char* type;
  const char* text;
  const char* canonical;
};
const NumericCase numericCases[] = {
    {"decimal", "1.5", "1.5"},
    {"decimal", "001.50", "1.5"},
    {"integer", "007", "7"},
    {"decimal", "-0.25", "-0.25"},
    {"double", "1.5e0", "1.5"},
    {"double", "-12e-3", "-0.012"},
    {"double", "12.5e6", "1.25E7"},
    {"float", "2.5", "2.5"},
    {"integer", "123456789012345678901234567890", "123456789012345678901234567890"},
    // Too many digits for the number's inline store: held as frozen digits.
    {"decimal", "-1234567890123456789012345678901234567890.0625", "-1234567890123456789012345678901234567890.0625"},
    {"double", "1.2345678901234567890123456789012345678901E300", "1.2345678901234567890123457E300"},
};

TEST_F(LiteralTest, NumericLiteralsFoldToFrozenDigitsWithCanonicalEvents) {
  for (const NumericCase& c : numericCases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.text);
    // The position is set before the literal is built, so finding 3:7 afterwards shows that
    // folding carries the location over.
    build.at(3, 7);
    ASTNode* node = build.compile(build.literal(c.type, c.text));
    ASSERT_TRUE(XQNumericLiteral::isInstance(node));
    const XQNumericLiteral* literal = astCast<XQNumericLiteral>(node);
    EXPECT_EQ(utf8(literal->getTypeName()), c.type);
    EXPECT_EQ(literal->getLine(), 3u);
    EXPECT_EQ(literal->getColumn(), 7u);
    EXPECT_EQ(events(node), (Texts{std::string("atomic:") + c.canonical}));
    // The events carry no type, so this second check is what tells a float 2.5 from a decimal 2.5.
    EXPECT_EQ(evalTyped(node), (Texts{std::string(c.type) + ":" + c.canonical}));
    EXPECT_TRUE(node->isConstant());
  }
}

TEST_F(LiteralTest, AnInvalidNumericFormFailsAtResolutionAtTheLiteral) {
  build.at(2, 9);
  // Resolution alone must raise the error; the literal is neither typed nor evaluated here.
  const RaisedError error = raised([&] { build.resolve(build.literal("decimal", "1.5.1")); });
  EXPECT_EQ(error.code, "FORG0001");
  EXPECT_EQ(error.line, 2u);
  EXPECT_EQ(error.column, 9u);
}

TEST_F(LiteralTest, CreateMakesTheLiteralKindOfTheItem) {
  // NaN, the infinities and negative zero stay general literals. The sign is not what decides,
  // since -2 becomes a numeric literal.
  const struct {
    Item::Ptr item;
    ASTNode::whichType kind;
    const char* typed;
  } cases[] = {
      {integer(12), ASTNode::NUMERIC_LITERAL, "integer:12"},
      {dbl(u"NaN"), ASTNode::LITERAL, "double:NaN"},
      {dbl(u"INF"), ASTNode::LITERAL, "double:INF"},
      {dbl(u"-INF"), ASTNode::LITERAL, "double:-INF"},
      {dbl(u"-0"), ASTNode::LITERAL, "double:-0"},
      {dbl(u"-2"), ASTNode::NUMERIC_LITERAL, "double:-2"},
      {str(u"text"), ASTNode::LITERAL, "string:text"},
      {factory()->createQName(u"urn:q", u"q", u"local", dynamic.get()), ASTNode::QNAME_LITERAL, "QName:q:local"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const LocationInfo where(u"f.xq", 4, 5);
    ASTNode* node = XQLiteral::create(c.item, dynamic.get(), context.getMemoryManager(), &where);
    EXPECT_EQ(node->getType(), c.kind);
    EXPECT_EQ(node->getLine(), 4u);
    EXPECT_EQ(evalTyped(node), Texts{c.typed});
  }
  // The location may be null. The general literal keeps its value as text next to the primitive
  // type, which is what lets it hold NaN.
  const XQLiteral* nan =
      astCastIf<XQLiteral>(XQLiteral::create(dbl(u"NaN"), dynamic.get(), context.getMemoryManager(), nullptr));
  ASSERT_NE(nan, nullptr);
  EXPECT_EQ(utf8(nan->getValue()), "NaN");
  EXPECT_EQ(nan->getPrimitiveType(), AnyAtomicType::AOT_DOUBLE);
}

TEST_F(LiteralTest, CreateRefusesANode) {
  const Item::Ptr node(new TestNode(Node::element_string, 1));
  const RaisedError error =
      raised([&] { XQLiteral::create(node, dynamic.get(), context.getMemoryManager(), nullptr); });
  EXPECT_EQ(error.type, "IllegalArgumentException");
  EXPECT_EQ(error.operation, "XQLiteral::create");
  EXPECT_EQ(error.reason, "Cannot create an ASTNode literal for a non atomic item");
}

TEST_F(LiteralTest, BooleanLiteralsAnswerBoolResult) {
  EXPECT_EQ(XQLiteral::create(true, context.getMemoryManager(), nullptr)->boolResult(dynamic.get()), BoolResult::True);
  EXPECT_EQ(build.boolean(false)->boolResult(dynamic.get()), BoolResult::False);
  EXPECT_EQ(eval(build.boolean(true)), Texts{"true"});
}

TEST_F(LiteralTest, DateLiteralsKnowWhetherTheyHaveATimezone) {
  EXPECT_TRUE(build.literal("date", "2000-01-01")->isDateOrTimeAndHasNoTimezone(&context));
  EXPECT_FALSE(build.literal("date", "2000-01-01Z")->isDateOrTimeAndHasNoTimezone(&context));
  // Without a context the answer is true even for a text ending in Z, so true from such a call
  // does not prove that the timezone is missing.
  EXPECT_TRUE(build.literal("time", "12:00:00Z")->isDateOrTimeAndHasNoTimezone(nullptr));
  // A string that merely looks like a date is not one, so the answer is false despite its having
  // no timezone.
  EXPECT_FALSE(build.string("2000-01-01")->isDateOrTimeAndHasNoTimezone(&context));
}

TEST_F(LiteralTest, StaticTypesComeFromThePrimitiveType) {
  // Static types are coarser than the literal's own type: an xs:integer is typed as xs:decimal,
  // and an xs:duration also admits its two derived types, although P1D is written as a plain
  // duration.
  const struct {
    ASTNode* node;
    const char* type;
  } cases[] = {
      {build.integer("1"), "xs:decimal"},
      {build.literal("duration", "P1D"), "(xs:dayTimeDuration | xs:duration | xs:yearMonthDuration)"},
      {build.qname(nullptr, nullptr, u"n"), "xs:QName"},
  };
  for (const auto& c : cases) {
    XERCES_CPP_NAMESPACE::XMLBuffer text;
    c.node->getStaticAnalysis().getStaticType().typeToBuf(text);
    EXPECT_EQ(utf8(text.getRawBuffer()), c.type);
  }
}

TEST_F(LiteralTest, QNameEventsCarryThePrefixWhenThereIsOne) {
  // The event text is the lexical name: the prefix appears if there is one, and the namespace URI
  // does not appear in either case.
  EXPECT_EQ(events(build.qname(u"urn:p", u"p", u"local")), Texts{"atomic:p:local"});
  EXPECT_EQ(events(build.qname(u"urn:p", nullptr, u"local")), Texts{"atomic:local"});
  EXPECT_EQ(events(build.string("plain")), Texts{"atomic:plain"});
}

TEST_F(LiteralTest, ConstantFoldingStopsAfterFiveItems) {
  Sequence five(context.getMemoryManager());
  for (int i = 1; i <= 5; ++i) five.addItem(integer(i));
  Result fiveItems(five);
  XQSequence* folded = XQSequence::constantFold(fiveItems, dynamic.get(), context.getMemoryManager(), nullptr);
  ASSERT_NE(folded, nullptr);
  EXPECT_EQ(folded->getChildren().size(), 5u);
  EXPECT_EQ(folded->getStaticAnalysis().getStaticType().getMin(), 5u);
  EXPECT_EQ(eval(folded), (Texts{"1", "2", "3", "4", "5"}));
  five.addItem(integer(6));
  Result sixItems(five);
  // A null return means that the items were not folded, so a caller has to keep the expression it
  // started from.
  EXPECT_EQ(XQSequence::constantFold(sixItems, dynamic.get(), context.getMemoryManager(), nullptr), nullptr);
}

// A small integer literal hands every evaluation one item that the arena's
// integer cache keeps; past the cache's limit, and beyond an int, a literal
// makes its own item each time. Either way the values stay right.
TEST_F(LiteralTest, SmallIntegerLiteralsShareOneItemWhileTheCacheHoldsIt) {
  // Every literal has a value of its own and so needs its own cache entry. Eight more than the
  // limit make sure that the last ones find the cache full.
  const int count = static_cast<int>(BaseMemoryManager::integerCacheLimit) + 8;
  std::vector<const XQNumericLiteral*> literals;
  for (int i = 0; i < count; ++i) {
    const std::string text = std::to_string(100000 + i);
    literals.push_back(astCast<XQNumericLiteral>(build.compile(build.integer(text.c_str()))));
  }
  EXPECT_NE(literals.front()->getSharedItem(), nullptr);
  EXPECT_EQ(literals.back()->getSharedItem(), nullptr);
  // The loop does not fix the index at which sharing stops; it requires each literal's behaviour
  // to match what getSharedItem reports.
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    const XQNumericLiteral* literal = literals[static_cast<std::size_t>(i)];
    // Both items are held at once, so a freed item's address cannot be reused and equal pointers
    // really mean one shared item.
    const Item::Ptr first = literal->createResult(dynamic.get(), 0)->next(dynamic.get());
    const Item::Ptr second = literal->createResult(dynamic.get(), 0)->next(dynamic.get());
    EXPECT_EQ(first.get() == second.get(), literal->getSharedItem() != nullptr);
    EXPECT_EQ(evalTyped(literal), (Texts{"integer:" + std::to_string(100000 + i)}));
  }
  // These lie one past either end of a 32-bit int, whose range is -2147483648 to 2147483647.
  for (const char* text : {"2147483648", "-2147483649"}) {
    EXPECT_EQ(astCast<XQNumericLiteral>(build.compile(build.integer(text)))->getSharedItem(), nullptr) << text;
  }
  // The value is whole, but its type is xs:decimal, so it has no shared integer item.
  EXPECT_EQ(astCast<XQNumericLiteral>(build.compile(build.decimal("2.0")))->getSharedItem(), nullptr);
}

}  // namespace
}  // namespace vt
