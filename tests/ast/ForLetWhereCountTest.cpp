// The for, let, where and count clauses and the FLWOR return: bindings and
// positions, clause moves proven with evaluation counters, teardown of
// unread variables, estimates, laziness and the three evaluation forms.
#include <vantor/context/AutoVariableStoreReset.hpp>
#include <vantor/context/impl/VarStoreImpl.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/operators/And.hpp>
#include <vantor/runtime/ResultBufferImpl.hpp>
#include <vantor/update/PendingUpdateList.hpp>

#include "FlworTest.hpp"
#include "support/EventRecorder.hpp"
#include "support/TestItems.hpp"

#include <vantor/runtime/Sequence.hpp>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// From the AddressSanitizer runtime (its header is not always installed).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace vt {
namespace {

/// Bytes the process holds on the heap now.
std::size_t liveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer puts its own allocator in place of malloc, so the figure has to come from its
  // runtime.
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// Builds clause chains, compiles them and compares three things: the shape of the chain left after
// compiling, the values it yields, and how often the counted expressions ran. The counters matter
// because a moved clause usually leaves the values unchanged and shows only in fewer evaluations.
// In a shape, a name missing after the colon, as in "for:", means that the clause still runs but
// its variable was dropped as unread. Outer variables are supplied through a run-time store that a
// test installs before evaluating.
class ForLetWhereCountTest : public FlworTest {
protected:
  /// `$var` times `factor`, counted.
  TestExpression* times(const char* var, int factor, int* evaluations) {
    ItemFactory* items = factory();
    return reads(
        var,
        [items, factor](const Item::Ptr& value, DynamicContext* context) {
          return Result(items->createInteger(intOf(value, context) * factor, context));
        },
        evaluations, StaticType(StaticType::DECIMAL_TYPE, 1, 1));
  }
  ASTNode* pair(const char* a, const char* b) { return build.sequence({var(a), var(b)}); }

  /// A chain of clauses returning the named variables, with the chain's
  /// shape after compiling and the values it yields.
  struct ChainCase {
    const char* what;
    // A function and not a finished chain, so that the nodes of a case are built under its own
    // trace, just before they are compiled.
    std::function<TupleNode*()> clauses;
    std::vector<const char*> returned;
    const char* shape;
    // Listed tuple by tuple, in the order of the returned names: for a and x, the a and x of the
    // first tuple, then those of the second.
    Texts values;
  };
  /// With `readStore`, the returned variables are read straight from the
  /// store (outer variables the type store does not declare).
  void expectChains(const std::vector<ChainCase>& cases, bool readStore) {
    for (const ChainCase& c : cases) {
      SCOPED_TRACE(c.what);
      std::vector<ASTNode*> returned;
      // A read from the store yields only the first item of a variable, which is enough here
      // because the variables returned in those cases hold one item each.
      for (const char* name : c.returned)
        returned.push_back(readStore ? reads(name, [](const Item::Ptr& v, DynamicContext*) { return Result(v); })
                                     : static_cast<ASTNode*>(var(name)));
      // The shape is taken from the compiled node, since compiling may move, split or drop the
      // clauses that were passed in.
      XQReturn* node = astCast<XQReturn>(build.compile(flwor(c.clauses(), build.sequence(returned))));
      EXPECT_EQ(chain(node->getParent()), c.shape);
      EXPECT_EQ(eval(node), c.values);
    }
  }
};

TEST_F(ForLetWhereCountTest, TheContextClauseYieldsOneTupleThatSeesTheCallersVariables) {
  // The tuple result is created before the outer store is installed, so $outer can be found only
  // if the store is looked up when the tuple is pulled, not when the result is made.
  TupleResult::Ptr tuples = start()->createResult(dynamic.get());
  VarStoreImpl outer(mm(), dynamic->getVariableStore());
  outer.setVar(nullptr, pooled("outer"), Result(integer(7)), ResultBufferImpl::UNLIMITED_COUNT);
  AutoVariableStoreReset installed(dynamic.get(), &outer);
  ASSERT_TRUE(tuples->next(dynamic.get()));
  Result value = tuples->getVar(nullptr, pooled("outer"));
  EXPECT_EQ(utf8(value->next(dynamic.get())->asString(dynamic.get())), "7");
  VariableNames names;
  tuples->getInScopeVariables(names);
  // The context clause binds nothing itself: the one name listed is the caller's.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_FALSE(tuples->next(dynamic.get()));
  // Asking again after the end must keep answering false and not start over.
  EXPECT_FALSE(tuples->next(dynamic.get()));
}

TEST_F(ForLetWhereCountTest, ForBindsEachItemAndTheTypeIsTheReturnTypeTimesTheTuples) {
  ASTNode* node = build.compile(
      flwor(forIn(start(), "x", build.sequence({build.integer("1"), build.integer("2")})), pair("x", "x")));
  EXPECT_EQ(eval(node), (Texts{"1", "1", "2", "2"}));

  // Two tuples times a return expression of exactly one item give a type of exactly two items.
  ASTNode* single =
      build.compile(flwor(forIn(start(), "x", build.sequence({build.integer("1"), build.integer("2")})), var("x")));
  const StaticType& type = single->getStaticAnalysis().getStaticType();
  EXPECT_EQ(type.getFlags(), StaticType::DECIMAL_TYPE);
  EXPECT_EQ(type.getMin(), 2u);
  EXPECT_EQ(type.getMax(), 2u);
  EXPECT_EQ(single->getStaticAnalysis().getProperties(), 0u);
  // $x is bound inside the expression, so its use must not show as a dependency of the whole
  // FLWOR.
  EXPECT_FALSE(single->getStaticAnalysis().isVariableUsed());
}

TEST_F(ForLetWhereCountTest, PositionsCountFromOneAndRestartForEachParentTuple) {
  ForTuple* outer = forIn(start(), "a", ints({1, 2}));
  // Two outer tuples times two items make four tuples; $i runs 1, 2 for $a = 1 and starts again at
  // 1 for $a = 2.
  ForTuple* inner = forIn(outer, "x", build.sequence({build.string("a"), build.string("b")}), "i");
  ASTNode* node = build.compile(flwor(inner, build.sequence({var("a"), var("x"), var("i")})));
  EXPECT_EQ(eval(node), (Texts{"1", "a", "1", "1", "b", "2", "2", "a", "1", "2", "b", "2"}));
  // The position is an integer counted by the clause and independent of the item: the item is 5,
  // the position 1.
  EXPECT_EQ(evalTyped(build.compile(flwor(forIn(start(), "x", ints({5}), "i"), var("i")))), Texts{"integer:1"});
}

TEST_F(ForLetWhereCountTest, AnEmptyBindingNeverEvaluatesTheReturnExpression) {
  int returns = 0;
  int inner = 0;
  ForTuple* outer = forIn(start(), "a", ints({1, 2, 3}));
  // The binding is typed as the empty sequence, yet it is not folded away at compile time, so its
  // counter still sees one evaluation for each of the three outer tuples.
  ForTuple* empty = forIn(outer, "x", ints({}, &inner));
  ASTNode* node = build.compile(flwor(empty, build.items({integer(9)}, &returns)));
  EXPECT_EQ(eval(node), Texts{});
  EXPECT_EQ(returns, 0);
  // The parent is advanced to its end, the empty binding created for each of its tuples.
  EXPECT_EQ(inner, 3);
}

TEST_F(ForLetWhereCountTest, StaticErrorsOfTheClauses) {
  const std::string forUpdating =
      "It is a static error for the for expression of a FLWOR expression to be an updating expression [err:XUST0001]";
  const std::string letUpdating =
      "It is a static error for the let expression of a FLWOR expression to be an updating expression [err:XUST0001]";
  const std::string whereUpdating =
      "It is a static error for the where expression of a FLWOR expression to be an updating expression "
      "[err:XUST0001]";
  build.at(4, 9);
  struct Case {
    const char* what;
    std::function<ASTNode*()> tree;
    // True compiles the tree; false only types it, leaving out the resolution step.
    bool resolve;
    const char* operation;
    std::string reason;
  };
  const Case cases[] = {
      {"for $x at $x", [&] { return flwor(forIn(start(), "x", ints({1}), "x"), var("x")); }, true,
       "ForTuple::staticResolution",
       "The positional variable with name {}x conflicts with the iteration variable [err:XQST0089]"},
      {"updating for", [&] { return flwor(forIn(start(), "x", build.updating()), build.integer("1")); }, true,
       "ForTuple::staticTypingSetup", forUpdating},
      {"updating let", [&] { return flwor(let(start(), "x", build.updating()), build.integer("1")); }, true,
       "LetTuple::staticTypingSetup", letUpdating},
      // Resolved, the condition's effective boolean value would refuse it first.
      {"updating where", [&] { return flwor(where(start(), build.updating()), build.integer("1")); }, false,
       "WhereTuple::staticTypingSetup", whereUpdating},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASTNode* tree = c.tree();
    const RaisedError error = raised([&] { c.resolve ? build.compile(tree) : build.type(tree); });
    ASSERT_TRUE(error.raised);
    EXPECT_EQ(error.type, "StaticErrorException");
    EXPECT_EQ(error.operation, c.operation);
    EXPECT_EQ(error.reason, c.reason);
    EXPECT_EQ(error.line, 4u);
    EXPECT_EQ(error.column, 9u);
  }
  // The prefix p is not bound in this fixture, so the let fails on its variable name before its
  // value matters.
  const RaisedError prefix = raised([&] { build.compile(flwor(let(start(), "p:x", ints({1})), build.integer("1"))); });
  EXPECT_EQ(prefix.code, "XPST0081");
  EXPECT_EQ(prefix.line, 4u);
}

TEST_F(ForLetWhereCountTest, ALetThatDoesNotDependOnAForIsEvaluatedOncePerOuterTuple) {
  int evaluations = 0;
  ForTuple* a = forIn(start(), "a", ints({1, 2, 3}));
  ForTuple* b = forIn(a, "b", ints({1, 2, 3}));
  // The let reads $a but not $b, so it moves between the two for clauses: 3 evaluations, one for
  // each $a, where its written place would cost 3 * 3 = 9.
  XQReturn* node = astCast<XQReturn>(build.compile(flwor(let(b, "x", times("a", 10, &evaluations)), pair("b", "x"))));
  EXPECT_EQ(chain(node->getParent()), "context for:a let:x for:b");
  EXPECT_EQ(eval(node), (Texts{"1", "10", "2", "10", "3", "10", "1", "20", "2", "20", "3", "20", "1", "30", "2", "30",
                               "3", "30"}));
  EXPECT_EQ(evaluations, 3);

  int once = 0;
  ForTuple* c = forIn(forIn(start(), "a", ints({1, 2})), "b", ints({1, 2}));
  // This let reads neither variable and moves to the front: one evaluation serves all 2 * 2 = 4
  // tuples.
  XQReturn* hoisted = astCast<XQReturn>(build.compile(flwor(let(c, "x", build.items({integer(5)}, &once)), var("x"))));
  // Neither for variable is read: both are dropped.
  EXPECT_EQ(chain(hoisted->getParent()), "context let:x for: for:");
  EXPECT_EQ(eval(hoisted), (Texts{"5", "5", "5", "5"}));
  EXPECT_EQ(once, 1);
}

TEST_F(ForLetWhereCountTest, ALetOrCountNeverMovesWhereItsNameWouldMeanAnotherBinding) {
  // These bindings exist only at run time. Each case reads an outer $x or $n before a clause
  // rebinds the same name, so moving that clause too far up would change what is read.
  VarStoreImpl outer(mm(), dynamic->getVariableStore());
  outer.setVar(nullptr, pooled("x"), Result(integer(1)), ResultBufferImpl::UNLIMITED_COUNT);
  outer.setVar(nullptr, pooled("n"), Result(integer(9)), ResultBufferImpl::UNLIMITED_COUNT);
  AutoVariableStoreReset installed(dynamic.get(), &outer);
  // In the third case the for and the let share a name: with the let first, the return expression
  // would read 1 and 2 from the for and not 3 twice.
  expectChains({
      {"a for over the outer $x",
       [&] {
         // Yields the outer $x twice, so $a is 1 and 1. With the let ahead of the for, this would
         // read 5 and $a would be 5 and 5.
         TestExpression* twice = reads("x", [](const Item::Ptr& v, DynamicContext* c) {
           Sequence both(c->getMemoryManager());
           both.addItem(v);
           both.addItem(v);
           return Result(both);
         });
         return let(forIn(start(), "a", twice), "x", build.integer("5"));
       },
       {"a", "x"}, "context for:a let:x", {"1", "5", "1", "5"}},
      {"a where on the outer $x",
       [&] {
         // Holds only for the outer $x, which is 1. The where moves above the for, as it does not
         // read $a, and the let may follow it over the for but not pass it: with $x = 5 the test
         // would fail and no tuple would be left.
         TestExpression* isOne = test("x", [this](const Item::Ptr& v) { return intOf(v, dynamic.get()) == 1; });
         return let(where(forIn(start(), "a", ints({1, 2})), isOne), "x", build.integer("5"));
       },
       {"a", "x"}, "context where let:x for:a", {"1", "5", "2", "5"}},
      {"a for of the same name",
       [&] { return let(forIn(start(), "x", ints({1, 2})), "x", build.integer("3")); }, {"x"}, "context for: let:x",
       {"3", "3"}},
      {"a count after a let on the outer $n",
       [&] { return count(let(forIn(start(), "a", ints({1, 2})), "y", reads("n", [](const Item::Ptr& v, DynamicContext*) {
                                                                           // Reads the outer $n, which is 9. If the count went
                                                                           // ahead of this let, $y would become 1 and 2 in
                                                                           // place of 9 and 9.
                                                                           return Result(v);
                                                                         })),
                          "n"); },
       {"y", "n"}, "context let:y for: count:n", {"9", "1", "9", "2"}},
  }, /*readStore=*/true);
}

TEST_F(ForLetWhereCountTest, ACreativeLetStaysAfterTheFor) {
  int evaluations = 0;
  TestExpression* constructor = build.items({integer(1)}, &evaluations);
  // A creative expression makes something new at each evaluation, so moving it out of the loop
  // would share one result among three tuples; it has to run three times.
  constructor->analysis().creative(true);
  ForTuple* a = forIn(start(), "a", ints({1, 2, 3}));
  XQReturn* node = astCast<XQReturn>(build.compile(flwor(let(a, "x", constructor), var("x"))));
  EXPECT_EQ(chain(node->getParent()), "context for: let:x");
  EXPECT_EQ(eval(node).size(), 3u);
  EXPECT_EQ(evaluations, 3);
}

TEST_F(ForLetWhereCountTest, AWhereThatDoesNotDependOnAForFiltersBeforeIt) {
  int tests = 0;
  int inner = 0;
  ForTuple* a = forIn(start(), "a", ints({1, 2, 3}));
  ForTuple* b = forIn(a, "b", ints({7, 8}, &inner));
  // The condition reads only $a, so it moves above the second for. It is tested 3 times and not 3
  // * 2 = 6, and the binding of $b is evaluated only for the two values that pass, 2 and 3.
  TestExpression* condition =
      test("a", [this](const Item::Ptr& v) { return intOf(v, dynamic.get()) > 1; }, &tests);
  XQReturn* node = astCast<XQReturn>(build.compile(flwor(where(b, condition), pair("a", "b"))));
  EXPECT_EQ(chain(node->getParent()), "context for:a where for:b");
  EXPECT_EQ(eval(node), (Texts{"2", "7", "2", "8", "3", "7", "3", "8"}));
  EXPECT_EQ(tests, 3);
  EXPECT_EQ(inner, 2);
}

TEST_F(ForLetWhereCountTest, AnAndConditionSplitsIntoWhereClausesThatMoveOnTheirOwn) {
  int onA = 0;
  int onB = 0;
  ForTuple* a = forIn(start(), "a", ints({1, 2, 3}));
  ForTuple* b = forIn(a, "b", ints({1, 2, 3}));
  VectorOfASTNodes operands{VantorAllocator<ASTNode*>(mm())};
  // After the split this half filters before $b is bound, so it is tested once for each $a, 3
  // times in all.
  operands.push_back(test("a", [this](const Item::Ptr& v) { return intOf(v, dynamic.get()) > 1; }, &onA));
  // This half needs $b and stays last. Two values of $a pass the first half, so it is tested 2 * 3
  // = 6 times.
  operands.push_back(test("b", [this](const Item::Ptr& v) { return intOf(v, dynamic.get()) < 3; }, &onB));
  XQReturn* node =
      astCast<XQReturn>(build.compile(flwor(where(b, new (mm()) And(operands, mm())), pair("a", "b"))));
  EXPECT_EQ(chain(node->getParent()), "context for:a where for:b where");
  EXPECT_EQ(eval(node), (Texts{"2", "1", "2", "2", "3", "1", "3", "2"}));
  EXPECT_EQ(onA, 3);
  EXPECT_EQ(onB, 6);
  // Each operand kept its effective boolean value, now the whole condition of its clause.
  const WhereTuple* last = static_cast<const WhereTuple*>(node->getParent());
  EXPECT_TRUE(XQEffectiveBooleanValue::isInstance(last->getExpression()));
}

TEST_F(ForLetWhereCountTest, CountMovesBeforeLetsOnlyAndNumbersTheTuples) {
  // A let keeps the number and order of tuples, so a count may go ahead of it without changing a
  // number. A where or a for changes which tuples arrive, so the count stays behind them. Two
  // counts that pass the same let keep their own order, m before n.
  expectChains({
      {"after a let", [&] { return count(let(forIn(start(), "a", ints({4, 5})), "x", var("a")), "n"); },
       {"x", "n"}, "context for:a count:n let:x", {"4", "1", "5", "2"}},
      {"after a count and a let",
       [&] { return count(count(let(forIn(start(), "a", ints({4, 5})), "x", var("a")), "m"), "n"); },
       {"x", "m", "n"}, "context for:a count:m count:n let:x", {"4", "1", "1", "5", "2", "2"}},
      {"after a where", [&] { return count(where(forIn(start(), "a", ints({4, 5})), var("a")), "n"); },
       {"a", "n"}, "context for:a where count:n", {"4", "1", "5", "2"}},
      {"after a for", [&] { return count(forIn(start(), "a", ints({4, 5})), "n"); }, {"a", "n"},
       "context for:a count:n", {"4", "1", "5", "2"}},
  }, /*readStore=*/false);
}

TEST_F(ForLetWhereCountTest, TeardownDropsWhatNothingReads) {
  struct Case {
    const char* what;
    std::function<XQReturn*()> tree;
    const char* shape;
    Texts values;
  };
  // A clause can go entirely only if it leaves the number of tuples alone: a for over one item or
  // an unread count. A for over two items loses its variable but has to remain, or the 7 would
  // come once and not twice.
  const Case cases[] = {
      {"for over one item binding nothing", [&] { return flwor(forIn(start(), "x", build.integer("1")), build.integer("2")); },
       "context", {"2"}},
      {"unread positional variable", [&] { return flwor(forIn(start(), "x", ints({1, 2}), "i"), var("x")); },
       "context for:x", {"1", "2"}},
      {"unread iteration variable over two items",
       [&] { return flwor(forIn(start(), "x", ints({1, 2})), build.integer("7")); }, "context for:", {"7", "7"}},
      {"unread count", [&] { return flwor(count(forIn(start(), "a", ints({1, 2})), "n"), var("a")); },
       "context for:a", {"1", "2"}},
      {"shadowed for variable",
       [&] { return flwor(let(forIn(start(), "x", ints({1, 2})), "x", build.integer("3")), var("x")); },
       "context for: let:x", {"3", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XQReturn* node = astCast<XQReturn>(build.compile(c.tree()));
    EXPECT_EQ(chain(node->getParent()), c.shape);
    EXPECT_EQ(eval(node), c.values);
  }
}

TEST_F(ForLetWhereCountTest, TypingAgainKeepsTheChainAndItsValues) {
  // The pass chain types every tree twice, the second time over clauses
  // already moved and torn down.
  int evaluations = 0;
  // Neither $i nor $b is read, so compiling drops the position and leaves the second for nameless;
  // the let, which reads only $a, moves above it.
  ForTuple* a = forIn(start(), "a", ints({1, 2}), "i");
  LetTuple* x = let(forIn(a, "b", ints({5, 6})), "x", times("a", 10, &evaluations));
  ASTNode* node = build.compile(flwor(count(x, "n"), build.sequence({var("x"), var("n")})));
  const std::string shape = chain(astCast<XQReturn>(node)->getParent());
  EXPECT_EQ(shape, "context for:a let:x for: count:n");
  // Only typing is repeated, on the tree that compiling returned; a second move or drop would show
  // as a different shape.
  node = build.type(node);
  EXPECT_EQ(chain(astCast<XQReturn>(node)->getParent()), shape);
  EXPECT_EQ(eval(node), (Texts{"10", "1", "10", "2", "20", "3", "20", "4"}));
  // One evaluation for each $a, although each value reaches two tuples.
  EXPECT_EQ(evaluations, 2);
}

TEST_F(ForLetWhereCountTest, ATupleListsItsVariablesInnermostFirst) {
  std::vector<std::string> seen;
  // Runs as the return expression, when the store in the context is that of the current tuple; it
  // yields nothing and only records the names.
  TestExpression* probe = build.expression([&seen](DynamicContext* context) {
    VariableNames names;
    context->getVariableStore()->getInScopeVariables(names);
    for (const auto& name : names) seen.push_back(utf8(name.second));
    return Result();
  });
  // The probe asks for names and not for values, so analysis could not see these uses by itself.
  // Without the marks the four variables would count as unread and be dropped.
  for (const char* v : {"a", "i", "x", "n"}) probe->analysis().variableUsed(nullptr, pooled(v));
  ForTuple* a = forIn(start(), "a", ints({1}), "i");
  ASTNode* node = build.compile(flwor(count(let(a, "x", var("a")), "n"), probe));
  eval(node);
  // The captured variables of the closure come last.
  ASSERT_GE(seen.size(), 4u);
  // The count moves ahead of the let, which leaves the let innermost: x comes first, then n, then
  // the for with its item variable before its position.
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 4), (std::vector<std::string>{"x", "n", "a", "i"}));
}

TEST_F(ForLetWhereCountTest, TupleEstimatesSaturateAndAnEmptyBindingGivesNone) {
  // 70000 * 70000 is 4,900,000,000, more than a 32-bit unsigned number can hold (at most
  // 4,294,967,295), so a plain product would wrap to a small estimate.
  const StaticType many(StaticType::DECIMAL_TYPE, 70000, 70000);
  ForTuple* a = forIn(start(), "a", build.ofType(many));
  ForTuple* b = forIn(a, "b", build.ofType(many));
  XQReturn* node = astCast<XQReturn>(build.compile(flwor(b, build.sequence({var("a"), var("b")}))));
  // The minimum stops one short of UNLIMITED, so that it stays a finite count; only the maximum
  // may reach UNLIMITED.
  EXPECT_EQ(node->getParent()->getMin(), StaticType::UNLIMITED - 1);
  EXPECT_EQ(node->getParent()->getMax(), StaticType::UNLIMITED);
  const StaticType& type = node->getStaticAnalysis().getStaticType();
  EXPECT_LT(type.getMin(), StaticType::UNLIMITED);
  EXPECT_EQ(type.getMax(), StaticType::UNLIMITED);

  ForTuple* none = forIn(start(), "a", build.ofType(StaticType()));
  // Zero tuples times an unbounded binding has to stay zero: the empty parent wins over UNLIMITED,
  // and the result type loses its item kinds as well.
  ForTuple* unbounded = forIn(none, "b", build.ofType(StaticType(StaticType::DECIMAL_TYPE, 0, StaticType::UNLIMITED)));
  XQReturn* empty = astCast<XQReturn>(build.compile(flwor(unbounded, build.sequence({var("a"), var("b")}))));
  EXPECT_EQ(empty->getParent()->getMax(), 0u);
  EXPECT_EQ(empty->getStaticAnalysis().getStaticType().getMax(), 0u);
  EXPECT_EQ(empty->getStaticAnalysis().getStaticType().getFlags(), 0u);
}

TEST_F(ForLetWhereCountTest, ALetValueIsComputedOnceAndOnlyAsFarAsItIsRead) {
  int pulls = 0;
  int evaluations = 0;
  TestExpression* source = build.expression([&pulls, &evaluations](DynamicContext*) {
    ++evaluations;
    return Result(new CountingResult(1000000, &pulls));
  });
  XQReturn* node = astCast<XQReturn>(build.compile(flwor(let(start(), "x", source), pair("x", "x"))));
  Result result = node->createResult(dynamic.get(), 0);
  // The three items all come from the first reference to $x, so the source is pulled three times
  // and the remaining items of the million are not produced.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(result->next(dynamic.get()).notNull());
  EXPECT_EQ(pulls, 3);
  EXPECT_EQ(evaluations, 1);
}

TEST_F(ForLetWhereCountTest, AForOverAMillionItemsStreams) {
  int pulls = 0;
  TestExpression* source =
      build.expression([&pulls](DynamicContext*) { return Result(new CountingResult(1000000, &pulls)); });
  // Each tuple returns two items, the position and the value, so the number of source pulls is
  // half the number of items read.
  ASTNode* node = build.compile(flwor(forIn(start(), "x", source, "i"), build.sequence({var("i"), var("x")})));
  Result result = node->createResult(dynamic.get(), 0);
  auto pull = [&](int items) {
    for (int i = 0; i < items; ++i) ASSERT_TRUE(result->next(dynamic.get()).notNull());
  };
  // Reading some tuples first puts the one-time allocations into the starting figure, so that the
  // later comparison shows only growth per tuple.
  pull(2000);
  EXPECT_EQ(pulls, 1000);
  const std::size_t before = liveHeapBytes();
  // 200000 more items are 100000 more tuples, which brings the pulls to 101000. Keeping even one
  // byte for each tuple would exceed the 64 KiB allowed below.
  pull(200000);
  EXPECT_EQ(pulls, 101000);
  // A hundred thousand tuples more, and the heap holds no more than a few of them.
  EXPECT_LT(liveHeapBytes(), before + 64 * 1024);
  // The next item opens a new tuple with its position, one past the 101000 already read.
  const std::string last = utf8(result->next(dynamic.get())->asString(dynamic.get()));
  EXPECT_EQ(last, "101001");
  // Dropped half read: the chain of tuple results goes at once, each once.
  result = Result();
}

TEST_F(ForLetWhereCountTest, WhereKeepsTheTuplesWhoseConditionIsTrue) {
  // An empty condition counts as false, so no tuple passes.
  EXPECT_EQ(eval(build.compile(flwor(where(forIn(start(), "a", ints({1, 2})), build.sequence()), var("a")))), Texts{});
  // The condition is the number itself: 1 and 2 count as true, 0 as false.
  EXPECT_EQ(eval(build.compile(flwor(where(forIn(start(), "a", ints({1, 2, 0})), var("a")), var("a")))),
            (Texts{"1", "2"}));
  // Two integers have no effective boolean value, so the condition raises an error and is not
  // taken as true or false.
  TestExpression* two = build.items({integer(1), integer(2)});
  EXPECT_EQ(errorCode([&] { eval(build.compile(flwor(where(forIn(start(), "a", ints({1})), two), var("a")))); }),
            "FORG0006");
}

TEST_F(ForLetWhereCountTest, EventsStreamAndUpdateListsMergeInTupleOrder) {
  ASTNode* node = build.compile(flwor(forIn(start(), "x", ints({1, 2})), pair("x", "x")));
  EventRecorder recorder;
  // This runs the same tree as a stream of events and not as a result that is pulled; the tuples
  // must come in the same order.
  EventGenerator::run(node, &recorder, dynamic.get(), true, true);
  EXPECT_EQ(recorder.events, (Texts{"atomic:1", "atomic:1", "atomic:2", "atomic:2"}));

  TestExpression* deletes = reads("x", [](const Item::Ptr&, DynamicContext*) { return Result(); });
  // The mark must be set before compiling, because the FLWOR takes its own updating state from its
  // return expression.
  deletes->analysis().updating(true);
  const XMLCh* x = pooled("x");
  // Called for the update-list form once per tuple, with that tuple's $x in the store.
  deletes->setUpdates([x](DynamicContext* context) {
    Result value = context->getVariableStore()->getVar(nullptr, x);
    PendingUpdateList list;
    const int order = intOf(value->next(context), context);
    // The value of $x becomes the order number of the target node, so each update can be traced
    // back to its tuple.
    list.addUpdate(PendingUpdate(PendingUpdate::DELETE, Node::Ptr(new TestNode(Node::element_string, order)), nullptr));
    return list;
  });
  // The values 3, 1, 2 are deliberately unsorted: merging by node order would give 1, 2, 3,
  // merging by tuple keeps them as they are.
  ASTNode* updating = build.compile(flwor(forIn(start(), "x", ints({3, 1, 2})), deletes));
  EXPECT_TRUE(updating->getStaticAnalysis().isUpdating());
  const PendingUpdateList list = updating->createUpdateList(dynamic.get());
  ASSERT_EQ(list.size(), 3u);
  std::vector<int> orders;
  for (const PendingUpdate& update : list)
    orders.push_back(static_cast<const TestNode*>(update.getTarget().get())->getOrder());
  EXPECT_EQ(orders, (std::vector<int>{3, 1, 2}));
}

TEST_F(ForLetWhereCountTest, TheCallersVariableStoreIsBackAfterAnError) {
  ItemFactory* items = factory();
  // Fails on the second tuple only, so the error comes after one tuple has already been delivered
  // and while the clauses have their own variables in place.
  TestExpression* failing = reads("x", [items](const Item::Ptr& v, DynamicContext* context) -> Result {
    if (intOf(v, context) == 2)
      VANTOR_RAISE(DynamicErrorException, u"test", u"second tuple [err:FOER0000]", nullptr);
    return Result(items->createInteger(intOf(v, context), context));
  });
  ASTNode* node = build.compile(flwor(forIn(start(), "x", ints({1, 2})), failing));
  // Compared by address after each failure: the caller must get back the very same store object.
  const VariableStore* before = dynamic->getVariableStore();
  Result result = node->createResult(dynamic.get(), 0);
  EXPECT_TRUE(result->next(dynamic.get()).notNull());
  EXPECT_EQ(errorCode([&] { result->next(dynamic.get()); }), "FOER0000");
  EXPECT_EQ(dynamic->getVariableStore(), before);
  EventRecorder recorder;
  // The event form takes another path through the tuples, so it has to restore the store on an
  // error as well.
  EXPECT_EQ(errorCode([&] { EventGenerator::run(node, &recorder, dynamic.get(), true, true); }), "FOER0000");
  EXPECT_EQ(dynamic->getVariableStore(), before);
}

}  // namespace
}  // namespace vt
