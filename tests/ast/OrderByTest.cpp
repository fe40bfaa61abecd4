// The order-by clause: the order table of direction, empty order and NaN,
// stability and several specs, collations, key errors, clause moves and a
// result dropped half read.
#include <vantor/context/Collation.hpp>
#include <vantor/context/impl/CodepointCollation.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/operators/GreaterThan.hpp>
#include <vantor/operators/Multiply.hpp>

#include "FlworTest.hpp"

#include <xercesc/util/XMLString.hpp>

namespace vt {
namespace {

// Sorts small tuple streams with order-by clauses and checks the order, the errors and where the
// optimizer puts the clause. Most ordering tests go through sorted(), which numbers the keys from
// 1 and returns those numbers, so an expected result is a list of original positions and shows
// ties as well as order. Others build the clause chain by hand, inspect it after compiling, or
// read the result one item at a time to see when sorting, failing and cleanup happen.
class OrderByTest : public FlworTest {
protected:
  /// The key wrapped as the parser wraps it: atomized, untyped promoted to
  /// xs:string, treated as item()?.
  ASTNode* key(ASTNode* expr) {
    return build.treatAs(build.promoteUntyped(build.atomize(expr), "string"),
                         build.kindType(SequenceType::ItemType::ANY_ITEM_TEST, SequenceType::OCCURS_OPTIONAL),
                         XQTreatAs::err_XPTY0004);
  }
  /// The key of tuple `$x` (1-based) from `keys`: an integer, "NaN", a
  /// string in quotes, or "()" for none; counted in `*evaluations`.
  TestExpression* keyOf(const std::vector<std::string>& keys, int* evaluations = nullptr) {
    ItemFactory* items = factory();
    // The key is declared as at most one atomic value of any type. Numbers, strings and empty keys
    // can therefore mix in one list, and a mismatch shows up only while sorting.
    return reads(
        "x",
        [keys, items](const Item::Ptr& x, DynamicContext* context) {
          // Tuple numbers start at 1, so $x = 1 reads keys[0]; at() throws if a number has no key.
          const std::string& text = keys.at(static_cast<std::size_t>(intOf(x, context) - 1));
          if (text == "()") return Result();
          if (text == "NaN") return Result(items->createDouble(u"NaN", context));
          if (text.front() == '"') {
            // Drops the surrounding quotes and widens character by character, which is right for
            // ASCII keys only.
            const std::u16string s(text.begin() + 1, text.end() - 1);
            return Result(items->createString(s.c_str(), context));
          }
          return Result(items->createInteger(std::stoi(text), context));
        },
        evaluations, StaticType(StaticType::ANY_ATOMIC_TYPE, 0, 1));
  }
  /// for $x in 1 to n order by key($x) (modifiers) return $x
  Texts sorted(const std::vector<std::string>& keys, int modifiers, Collation* collation = nullptr) {
    // Returning the index and not the key is what makes ties visible: for the keys 3, (), 1 in
    // ascending order with empty greatest the result is 3, 1, 2.
    std::vector<int> indices;
    for (std::size_t i = 1; i <= keys.size(); ++i) indices.push_back(static_cast<int>(i));
    ForTuple* source = forIn(start(), "x", ints(indices));
    return eval(build.compile(flwor(orderBy(source, key(keyOf(keys)), modifiers, collation), var("x"))));
  }
};

// Zero sets no flag, so ascending with empty greatest is what a clause gets when no modifier is
// added.
constexpr int ASC = 0;
constexpr int DESC = OrderByTuple::DESCENDING;
constexpr int LEAST = OrderByTuple::EMPTY_LEAST;

TEST_F(OrderByTest, ForLetWhereOrderByAndReturnTogether) {
  // for $a in (1, 2, 3) let $x := $a * 2 where $x gt 2 order by $x descending return $x
  ForTuple* a = forIn(start(), "a", build.sequence({build.integer("1"), build.integer("2"), build.integer("3")}));
  LetTuple* x = let(a, "x", op<Multiply>({var("a"), build.integer("2")}));
  WhereTuple* filter = where(x, op<GreaterThan>({var("x"), build.integer("2")}));
  OrderByTuple* order = orderBy(filter, key(var("x")), DESC);
  ASTNode* node = build.compile(flwor(order, var("x")));
  // $a * 2 gives 2, 4 and 6; the filter drops 2, and descending order leaves 6, 4.
  EXPECT_EQ(eval(node), (Texts{"6", "4"}));
  // Nothing moves here: the filter already stands before the sort, and it reads $x, so it cannot
  // go before the let.
  EXPECT_EQ(chain(astCast<XQReturn>(node)->getParent()), "context for:a let:x where orderby");
}

TEST_F(OrderByTest, DirectionEmptyOrderAndNaN) {
  // Each expected order lists original positions. Descending reverses the comparison but not the
  // ties: keys 2, 1, 2, 1 give 1, 3, 2, 4, with equal keys still in input order. Reversing an
  // ascending result would give 3, 1, 4, 2 instead.
  const struct {
    const char* what;
    std::vector<std::string> keys;
    int modifiers;
    Texts order;
  } cases[] = {
      {"ascending, empty greatest", {"3", "()", "1"}, ASC, {"3", "1", "2"}},
      {"ascending, empty least", {"3", "()", "1"}, ASC | LEAST, {"2", "3", "1"}},
      {"descending, empty greatest", {"3", "()", "1"}, DESC, {"2", "1", "3"}},
      {"descending, empty least", {"3", "()", "1"}, DESC | LEAST, {"1", "3", "2"}},
      // XQuery: () < NaN < values with empty least, values < NaN < () with empty greatest.
      {"NaN, ascending, empty greatest", {"3", "NaN", "()", "1"}, ASC, {"4", "1", "2", "3"}},
      {"NaN, ascending, empty least", {"3", "NaN", "()", "1"}, ASC | LEAST, {"3", "2", "4", "1"}},
      {"NaN, descending, empty greatest", {"3", "NaN", "()", "1"}, DESC, {"3", "2", "1", "4"}},
      {"NaN, descending, empty least", {"3", "NaN", "()", "1"}, DESC | LEAST, {"1", "4", "2", "3"}},
      {"stable among equal values", {"2", "1", "2", "1"}, ASC, {"2", "4", "1", "3"}},
      {"stable among equal values, descending", {"2", "1", "2", "1"}, DESC, {"1", "3", "2", "4"}},
      {"stable among NaNs and among empties", {"NaN", "()", "NaN", "()"}, ASC | LEAST, {"2", "4", "1", "3"}},
      {"stable among NaNs and among empties, descending", {"NaN", "()", "NaN", "()"}, DESC | LEAST,
       {"1", "3", "2", "4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sorted(c.keys, c.modifiers), c.order);
    // The unstable form sorts stably too.
    EXPECT_EQ(sorted(c.keys, c.modifiers | OrderByTuple::UNSTABLE), c.order);
  }
}

TEST_F(OrderByTest, SeveralSpecsSortLexicographically) {
  // for $x in 1 to 4 order by $a, $b: the clause of $b sorts first, nearest the for.
  ForTuple* source = forIn(start(), "x", ints({1, 2, 3, 4}));
  // Sorting by $b alone gives 3, 1, 2, 4, the two "z" keys staying in input order.
  OrderByTuple* byB = orderBy(source, key(keyOf({"\"b\"", "\"z\"", "\"a\"", "\"z\""})), ASC);
  // Sorting that by $a puts 2 and 4, with key 1, before 3 and 1, with key 2. The order within each
  // pair survives from the inner clause, so the result depends on stability.
  OrderByTuple* byA = orderBy(byB, key(keyOf({"2", "1", "2", "1"})), ASC);
  EXPECT_EQ(eval(build.compile(flwor(byA, var("x")))), (Texts{"2", "4", "3", "1"}));
}

TEST_F(OrderByTest, StringKeysCompareWithTheClausesCollation) {
  const std::vector<std::string> keys = {"\"a\"", "\"B\"", "\"b\""};
  // By codepoint "B" (66) comes before "a" (97) and "b" (98). In the case-blind run below, "B" and
  // "b" tie and keep their input order.
  EXPECT_EQ(sorted(keys, ASC), (Texts{"2", "1", "3"}));
  EXPECT_EQ(sorted(keys, ASC, caseBlind()), (Texts{"1", "2", "3"}));

  // A clause built without a collation still holds one, the codepoint collation, so its name can
  // be read without a null check.
  OrderByTuple* clause = orderBy(start(), build.integer("1"), ASC);
  EXPECT_TRUE(XERCES_CPP_NAMESPACE::XMLString::equals(clause->getCollation()->getCollationName(),
                                                      CodepointCollation::getCodepointCollationName()));
}

TEST_F(OrderByTest, KeysThatCannotBeComparedOrHoldTwoItems) {
  const struct {
    const char* what;
    std::vector<std::string> keys;
    int modifiers;
  } incomparable[] = {
      {"number and string", {"1", "\"a\""}, ASC},
      {"string and number, descending", {"\"a\"", "1"}, DESC},
      {"NaN and string, though they sort apart", {"NaN", "\"a\""}, ASC | LEAST},
  };
  for (const auto& c : incomparable) {
    SCOPED_TRACE(c.what);
    const RaisedError error = raised([&] { sorted(c.keys, c.modifiers); });
    EXPECT_EQ(error.code, "XPTY0004");
    // A nonzero line shows that the error carries a source location.
    EXPECT_NE(error.line, 0u);
  }
  // A stream that failed while sorting yields nothing afterwards, not the unsorted tuples.
  ForTuple* source = forIn(start(), "x", ints({1, 2, 3}));
  ASTNode* failing = build.compile(flwor(orderBy(source, key(keyOf({"2", "\"a\"", "1"})), ASC), var("x")));
  // The result is read by hand because it has to be asked again after it has failed.
  Result result = failing->createResult(dynamic.get(), 0);
  EXPECT_EQ(errorCode([&] { result->next(dynamic.get()); }), "XPTY0004");
  EXPECT_TRUE(result->next(dynamic.get()).isNull());

  const std::string twoItems = "Sequence does not match type item()? - the sequence contains more than one item [err:XPTY0004]";
  // The bare key has no treat expression around it, so the clause itself must refuse a second
  // item, with the same error type and text.
  for (bool wrapped : {true, false}) {
    SCOPED_TRACE(wrapped ? "parser's wrappers" : "bare key");
    // Typed item()*, so that the treat's check is left for run time.
    ASTNode* pairKey = build.items({integer(1), integer(2)});
    ForTuple* source = forIn(start(), "x", ints({1, 2}));
    ASTNode* node = build.compile(flwor(orderBy(source, wrapped ? key(pairKey) : pairKey, ASC), var("x")));
    const RaisedError error = raised([&] { eval(node); });
    EXPECT_EQ(error.type, "XPath2TypeMatchException");
    EXPECT_EQ(error.reason, twoItems);
  }
}

TEST_F(OrderByTest, AnOrderByMovesBeforeAForItDoesNotNeedAndSortsFewerTuples) {
  // Counts key evaluations, which tells whether the sort ran before or after the second for
  // multiplied the tuples.
  int keys = 0;
  ForTuple* a = forIn(start(), "a", ints({2, 1}));
  ForTuple* b = forIn(a, "b", ints({1, 2, 3}));
  // The key reads $a and not $b, which is what allows the sort to move before the for that binds
  // $b.
  TestExpression* byA = reads("a", [](const Item::Ptr& v, DynamicContext*) { return Result(v); }, &keys,
                              StaticType(StaticType::DECIMAL_TYPE, 1, 1));
  OrderByTuple* order = orderBy(b, key(byA), ASC);
  XQReturn* node = astCast<XQReturn>(build.compile(flwor(order, build.sequence({var("a"), var("b")}))));
  EXPECT_EQ(chain(node->getParent()), "context for:a orderby for:b");
  // Read this as pairs of $a and $b: $a is sorted, and for each $a the values of $b keep their own
  // order 1, 2, 3.
  EXPECT_EQ(eval(node), (Texts{"1", "1", "1", "2", "1", "3", "2", "1", "2", "2", "2", "3"}));
  // One evaluation for each $a; a sort left after both clauses would have needed 2 * 3 = 6.
  EXPECT_EQ(keys, 2);
  // The sorted tuples keep $a, which the clauses after the order by read; $b is bound after it.
  EXPECT_TRUE(order->getUsedSRC().isVariableUsed(nullptr, pooled("a")));
  EXPECT_FALSE(order->getUsedSRC().isVariableUsed(nullptr, pooled("b")));
}

TEST_F(OrderByTest, WhereMovesBeforeAnOrderByAndCountNumbersTheSortedTuples) {
  ForTuple* source = forIn(start(), "x", ints({3, 1, 2}));
  OrderByTuple* order = orderBy(source, key(var("x")), ASC);
  // The filter looks only at the value of $x, so dropping tuples before the sort gives the same
  // answer and leaves two to sort instead of three.
  TestExpression* notTwo = test("x", [this](const Item::Ptr& v) { return intOf(v, dynamic.get()) != 2; });
  XQReturn* filtered = astCast<XQReturn>(build.compile(flwor(where(order, notTwo), var("x"))));
  EXPECT_EQ(chain(filtered->getParent()), "context for:x where orderby");
  EXPECT_EQ(eval(filtered), (Texts{"1", "3"}));

  OrderByTuple* sortFirst = orderBy(forIn(start(), "x", ints({3, 1, 2})), key(var("x")), DESC);
  XQReturn* counted =
      astCast<XQReturn>(build.compile(flwor(count(sortFirst, "n"), build.sequence({var("x"), var("n")}))));
  // The count has to stay behind the sort, since it numbers tuples in the order they arrive: 3, 2,
  // 1 become 1, 2, 3.
  EXPECT_EQ(chain(counted->getParent()), "context for:x orderby count:n");
  EXPECT_EQ(eval(counted), (Texts{"3", "1", "2", "2", "1", "3"}));
}

TEST_F(OrderByTest, TheKeyIsResolvedUnorderedOnlyForTheUnstableForm) {
  for (int modifiers : {ASC, ASC | OrderByTuple::UNSTABLE}) {
    StaticContext::NodeSetOrdering seen = StaticContext::NODES_ORDERED;
    // The clause is resolved on its own. The probe used as its key records the node ordering that
    // the context has at that moment.
    orderBy(start(), build.orderingProbe(&seen), modifiers)->staticResolution(&context);
    EXPECT_EQ(seen, modifiers == ASC ? StaticContext::NODES_ORDERED : StaticContext::NODES_UNORDERED);
    // The unordered setting applies to the key alone; the context must be back to ordered
    // afterwards, or it would leak into whatever is resolved next.
    EXPECT_EQ(context.getNodeSetOrdering(), StaticContext::NODES_ORDERED);
  }
  // Typing alone raises this error, so an updating key is refused before anything is evaluated.
  const RaisedError error = raised([&] { build.type(flwor(orderBy(start(), build.updating(), ASC), build.integer("1"))); });
  EXPECT_EQ(error.operation, "OrderByTuple::staticTypingSetup");
  EXPECT_EQ(error.reason,
            "It is a static error for the order by expression of a FLWOR expression to be an updating expression "
            "[err:XUST0001]");
}

TEST_F(OrderByTest, AResultDroppedHalfReadFreesTheRestOfItsTuples) {
  // The values run from 100 down to 1, so the sort has to take in the whole input before it can
  // return 1 first.
  std::vector<int> values;
  for (int i = 100; i > 0; --i) values.push_back(i);
  OrderByTuple* order = orderBy(forIn(start(), "x", ints(values)), key(var("x")), ASC);
  ASTNode* node = build.compile(flwor(order, build.sequence({var("x"), var("x")})));
  Result result = node->createResult(dynamic.get(), 0);
  // Each tuple yields $x twice, so three reads stop in the middle of the second tuple. The result
  // then goes out of scope with 98 sorted tuples not yet started.
  for (const char* expected : {"1", "1", "2"}) EXPECT_EQ(utf8(result->next(dynamic.get())->asString(dynamic.get())), expected);
}

}  // namespace
}  // namespace vt
