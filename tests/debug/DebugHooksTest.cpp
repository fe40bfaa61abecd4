// The debugging hooks seen through a recording listener: the order of the
// reports, lazy pulls, frame links, frames put back after foreign throws,
// frame queries, errors under a listener that returns, and transparency.
#include "DebugFixture.hpp"

#include "support/TestSupport.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/TupleNode.hpp>
#include <vantor/ast/XQReturn.hpp>
#include <vantor/debug/ASTDebugHook.hpp>
#include <vantor/debug/ASTStackFrame.hpp>
#include <vantor/debug/InteractiveDebugger.hpp>
#include <vantor/debug/TupleDebugHook.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/optimizer/ASTVisitor.hpp>
#include <vantor/optimizer/StaticTyper.hpp>
#include <vantor/runtime/Sequence.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vt::DebugQuery;
using vt::RecordingListener;

/// Checks that every expression and clause the visitor reaches stands in
/// exactly one hook.
class HookCheck : public ASTVisitor {
public:
  // A hook is counted and the visit goes on with the expression it wraps. A node that arrives
  // without one is noted in `problems`, and its children are still visited, so one gap does not
  // hide others below it. The node passed in is returned on the hooked path, so the check leaves
  // the tree as it found it.
  ASTNode* optimizeNode(ASTNode* node) override {
    if (!ASTDebugHook::isInstance(node)) {
      problems += "unhooked " + kindName(node->getType()) + "; ";
      return ASTVisitor::optimizeNode(node);
    }
    ASTNode* wrapped = static_cast<ASTDebugHook*>(node)->getExpression();
    if (ASTDebugHook::isInstance(wrapped)) problems += "hooked twice; ";
    ++hooks;
    // Past the hook to the wrapped node's own visit: `optimize` would come
    // back here with the wrapped node and report it unhooked.
    ASTVisitor::optimizeNode(wrapped);
    return node;
  }
  // The clause counterpart of `optimizeNode`. A clause's hook is itself a TupleNode, told apart by
  // its type, and the clause it wraps is its parent in the chain. Going straight to the base visit
  // of that parent keeps the wrapped clause from being reported as unhooked.
  TupleNode* optimizeTupleNode(TupleNode* clause) override {
    if (clause->getType() != TupleNode::DEBUG_HOOK) {
      problems += "unhooked clause; ";
      return ASTVisitor::optimizeTupleNode(clause);
    }
    TupleNode* wrapped = clause->getParent();
    if (wrapped->getType() == TupleNode::DEBUG_HOOK) problems += "clause hooked twice; ";
    ++clauseHooks;
    ASTVisitor::optimizeTupleNode(wrapped);
    return clause;
  }
  // Collects the findings as text instead of failing at the first, so a failed comparison with ""
  // prints them together.
  std::string problems;
  int hooks = 0;
  int clauseHooks = 0;
};

// Three builds of one query are compared: hooked, hooked with the passes skipped, and plain. The
// text has a function, arithmetic, a comparison, a filter and a full clause chain, so both visitor
// methods get work.
TEST(DebugHooks, EveryExpressionAndClauseIsWrappedOnceAndOnlyWhenAsked) {
  const char* text =
      "declare function local:f($n) { $n * 2 };\n"
      "for $x at $i in (1, 2) let $y := local:f($x) where $y > 0 order by $y return ($x, $i)[1]";
  DebugQuery hooked(text);
  HookCheck check;
  check.optimize(hooked.query.get());
  EXPECT_EQ(check.problems, "");
  // Only a lower bound, as the exact number of expressions depends on what the passes leave. It
  // guards against a visit that reaches next to nothing and so finds no problems.
  EXPECT_GT(check.hooks, 10);
  // The context clause, for, let, where and order by.
  EXPECT_EQ(check.clauseHooks, 5);

  // Asking for hooks is not enough: with the passes skipped as well, the body must come out bare.
  DebugQuery skipped(text, Vantor::PARSE_WITH_DEBUG_HOOKS | Vantor::PARSE_SKIP_PASSES);
  EXPECT_FALSE(ASTDebugHook::isInstance(skipped.query->getQueryBody()));
  // Plans never show hooks.
  DebugQuery plain(text, 0);
  EXPECT_EQ(hooked.query->getQueryPlan(), plain.query->getQueryPlan());
}

// Each query runs without hooks and then with them, and must meet the same expectation both times.
// No listener is set, so what is tested is the hooks' own transparency.
TEST(DebugHooks, WithoutAListenerResultsAndErrorsAreTheQuerysOwn) {
  struct Case {
    const char* query;
    const char* expected;  // nullptr: the error code in `code`
    const char* code;
  };
  // The first case squares 1, 2, 3 to 1, 4, 9, drops the 1 and sorts downwards, giving "9 4". The
  // filter case keeps 3, 6, 9 and takes the last. The final one divides an integer by zero, so it
  // names an error code in place of a result.
  const Case cases[] = {
      {"for $x in 1 to 3 let $y := $x * $x where $y > 1 order by $y descending return $y", "9 4", nullptr},
      {"declare function local:f($n) { if ($n le 1) then 1 else $n * local:f($n - 1) }; local:f(5)", "120",
       nullptr},
      {"string-join(for $c in ('a', 'b') return upper-case($c), '-')", "A-B", nullptr},
      {"count(<a><b/><b/></a>//b)", "2", nullptr},
      {"every $x in (1, 2) satisfies $x > 0", "true", nullptr},
      {"(1 to 10)[. mod 3 = 0][last()]", "9", nullptr},
      {"declare variable $z := 0; 1 div $z", nullptr, "FOAR0001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    for (const unsigned int flags : {0u, static_cast<unsigned int>(Vantor::PARSE_WITH_DEBUG_HOOKS)}) {
      DebugQuery q(c.query, flags);
      if (c.expected == nullptr)
        EXPECT_EQ(vt::errorCode([&] { q.run(); }), c.code);
      else
        EXPECT_EQ(q.run(), c.expected);
    }
  }
}

TEST(DebugHooks, EagerEvaluationReportsEachOperandInsideItsOperator) {
  DebugQuery q("declare variable $a external; declare variable $b external;\n$a + $b");
  q.bind(u"a", {1});
  q.bind(u"b", {2});
  RecordingListener listener;
  q.context->setDebugListener(&listener);
  EXPECT_EQ(q.run(), "3");
  // Four reports for the operator and four for each of its two operands make twelve. It is an
  // assertion that stops the test, because the lines below index into the list from both ends.
  ASSERT_GE(listener.reports.size(), 12u);
  const std::string plus = listener.reports.front().frame;
  EXPECT_EQ(plus.substr(0, 5), "Plus@");
  const std::vector<std::string> once = {"start", "enter", "exit", "end"};
  EXPECT_EQ(listener.eventsOf(plus), once);
  // Reports compare by event and label only, so the null address here matches whatever frame was
  // reported.
  EXPECT_EQ(listener.reports[1], (vt::Report{"enter", plus, nullptr}));
  EXPECT_EQ(listener.reports[listener.reports.size() - 2], (vt::Report{"exit", plus, nullptr}));
  EXPECT_EQ(listener.reports.back(), (vt::Report{"end", plus, nullptr}));
  // Between the operator's enter and exit, each operand's frame starts,
  // is entered, left and ends, one operand after the other.
  std::vector<std::string> operands;
  // Starts at 2 to pass over the operator's start and enter, and stops two short of the end to
  // leave out its exit and end.
  for (std::size_t i = 2; i + 2 < listener.reports.size(); ++i) {
    const vt::Report& r = listener.reports[i];
    if (r.frame.substr(0, 9) == "Variable@") operands.push_back(r.event + " " + r.frame);
  }
  const std::vector<std::string> expected = {"start Variable@2:1", "enter Variable@2:1", "exit Variable@2:1",
                                             "end Variable@2:1",   "start Variable@2:6", "enter Variable@2:6",
                                             "exit Variable@2:6",  "end Variable@2:6"};
  const std::vector<std::string> swapped(expected.begin() + 4, expected.end());
  std::vector<std::string> other = swapped;
  other.insert(other.end(), expected.begin(), expected.begin() + 4);
  // Either operand may be evaluated first, but their two groups of four may not interleave.
  EXPECT_TRUE(operands == expected || operands == other) << ::testing::PrintToString(operands);
}

TEST(DebugHooks, LazyEvaluationEntersOncePerPullAndEndsOnRelease) {
  // Four pulls over three items include the one that finds the end. A single pull leaves the
  // result unfinished when it is released. Both must close the frame.
  for (const int pulls : {4, 1}) {
    SCOPED_TRACE(pulls);
    DebugQuery q("declare variable $s external; $s");
    q.bind(u"s", {1, 2, 3});
    RecordingListener listener;
    listener.lazy = true;
    q.context->setDebugListener(&listener);
    {
      // The inner scope decides when the result is released. Inside it no "end" may have been
      // reported yet; leaving it must add one.
      Result result = q.execute();
      for (int i = 0; i < pulls; ++i) result->next(q.context.get());
      ASSERT_FALSE(listener.reports.empty());
      const std::string variable = listener.reports.front().frame;
      std::vector<std::string> expected = {"start"};
      for (int i = 0; i < pulls; ++i) {
        expected.push_back("enter");
        expected.push_back("exit");
      }
      EXPECT_EQ(listener.eventsOf(variable), expected);
    }
    const std::string variable = listener.reports.front().frame;
    EXPECT_EQ(listener.eventsOf(variable).back(), "end");
    // The start and the end, plus an enter and an exit per pull: 10 reports for four pulls, 4 for
    // one.
    EXPECT_EQ(listener.eventsOf(variable).size(), 2u * pulls + 2);
  }
}

TEST(DebugHooks, ALazyFramesEnclosingFrameIsTheOneCurrentWhenThePullBegins) {
  DebugQuery q("declare variable $s external; $s");
  q.bind(u"s", {1, 2});
  RecordingListener listener;
  listener.lazy = true;
  std::vector<const StackFrame*> enclosing;
  listener.onReport = [&](const std::string& event, const StackFrame* frame) {
    // Read during the callback, because the link belongs to the pull in progress and may differ at
    // the next one.
    if (event == "enter") enclosing.push_back(frame->getPreviousFrame());
  };
  q.context->setDebugListener(&listener);
  // Two frames built by hand over the same body. They differ only in address, which is what the
  // final comparison looks at.
  const ASTStackFrame first(q.query->getQueryBody(), q.context.get());
  const ASTStackFrame second(q.query->getQueryBody(), q.context.get());
  // The result is made while no frame is current, so neither enclosing frame could have been
  // picked up at this point.
  Result result = q.execute();
  for (const StackFrame* outer : {&first, &second}) {
    q.context->setStackFrame(outer);
    result->next(q.context.get());
    // The pull must also put back the frame it found, or the next evaluation would hang below one
    // that has been left.
    EXPECT_EQ(q.context->getStackFrame(), outer);
  }
  // The context outlives both local frames, so it must not keep pointing at the second.
  q.context->setStackFrame(nullptr);
  const std::vector<const StackFrame*> expected = {&first, &second};
  EXPECT_EQ(enclosing, expected);
}

TEST(DebugHooks, AForeignThrowFromEnterLeavesTheFrameAsItWas) {
  // Derives from nothing, so handlers for XQException or std::exception do not catch it. Only
  // clean-up that runs on unwinding can restore the frame.
  struct Stop {};
  const char* text = "declare function local:f($n) { if ($n = 0) then 0 else local:f($n - 1) + 1 };\n"
                     "for $i in 1 to 3 return local:f($i)";
  for (const bool lazy : {false, true}) {
    SCOPED_TRACE(lazy);
    DebugQuery q(text);
    RecordingListener listener;
    listener.lazy = lazy;
    int enters = 0;
    listener.onReport = [&](const std::string& event, const StackFrame*) {
      // Fires once, at the fortieth enter, when evaluation is already well under way and there are
      // enclosing frames to unwind.
      if (event == "enter" && ++enters == 40) throw Stop();
    };
    q.context->setDebugListener(&listener);
    // A frame that is not null tells restoring the earlier frame apart from merely clearing it.
    const ASTStackFrame outside(q.query->getQueryBody(), q.context.get());
    q.context->setStackFrame(&outside);
    EXPECT_THROW(q.run(), Stop);
    EXPECT_EQ(q.context->getStackFrame(), &outside);
    // The context is fit for another run.
    listener.onReport = nullptr;
    // The function adds 1 for each step down to 0, so it returns its argument and the loop gives
    // 1, 2, 3.
    EXPECT_EQ(q.run(), "1 2 3");
    EXPECT_EQ(q.context->getStackFrame(), &outside);
    q.context->setStackFrame(nullptr);
  }
}

TEST(DebugHooks, AFrameQuerySeesTheVariablesAndFocusOfItsFrame) {
  // The predicate reads last(), so the size is known to the frames in it.
  DebugQuery q("for $x in (10, 20)\nreturn (5, 6)[last() > 1 and . > $x div 4]");
  RecordingListener listener;
  std::vector<std::string> seen;
  listener.onReport = [&](const std::string& event, const StackFrame* frame) {
    // Narrows the reports to reads of the context item, which happen inside the predicate, where
    // both `$x` and a focus exist.
    if (event != "enter" || RecordingListener::label(frame).substr(0, 12) != "ContextItem@") return;
    Sequence value = frame->query(u"($x, ., position(), last())");
    std::string text;
    for (const Item::Ptr& item : value) text += vt::utf8(item->asString(q.context.get())) + " ";
    seen.push_back(text);
  };
  q.context->setDebugListener(&listener);
  EXPECT_EQ(q.run(), "5 6 6");
  // Each entry is `$x`, the item, its position and the size. Both items are tested for each `$x`,
  // so there are four entries, though only three items pass: 10 div 4 is 2.5, which 5 and 6
  // exceed, while 20 div 4 is 5, which only 6 exceeds.
  const std::vector<std::string> expected = {"10 5 1 2 ", "10 6 2 2 ", "20 5 1 2 ", "20 6 2 2 "};
  EXPECT_EQ(seen, expected);
}

TEST(DebugHooks, UnderAListenerThatReturnsTheQueryFailsWithItsOwnErrorReportedOnce) {
  // The division by zero is raised in a sequence, in a return on the second tuple, and in the
  // expression a `for` runs over, so the error passes through different kinds of hook on its way
  // out.
  const char* queries[] = {
      "declare variable $z external; (1, 1 div $z, 3)",
      "declare variable $z external; for $i in (1, $z) return 10 idiv $i",
      "declare variable $z external; for $i in (1 div $z) return $i",
  };
  for (const char* text : queries) {
    for (const bool lazy : {false, true}) {
      SCOPED_TRACE(std::string(text) + (lazy ? " lazy" : " eager"));
      DebugQuery q(text);
      q.bind(u"z", {0});
      RecordingListener listener;
      listener.lazy = lazy;
      q.context->setDebugListener(&listener);
      const std::string code = vt::errorCode([&] { q.run(); });
      EXPECT_TRUE(code == "FOAR0001") << code;
      // The error leaves through several nested frames, yet the listener may hear of it once only.
      EXPECT_EQ(listener.errors.size(), 1u);
      EXPECT_EQ(q.context->getStackFrame(), nullptr);
    }
  }
}

TEST(DebugHooks, AFramesPlanIsTheWrappedNodesAndTheCopyOfAHookedTreeTypesLikeIt) {
  DebugQuery q("for $i in (1, 2, 3) return $i");
  // The body is a hook, as the query was compiled with them, so the cast holds. The frame is built
  // on the wrapped node, whose plan must start with the Return itself.
  const ASTStackFrame frame(static_cast<ASTDebugHook*>(q.query->getQueryBody())->getExpression(), q.context.get());
  const std::string plan = frame.getQueryPlan();
  EXPECT_EQ(plan.substr(0, 8), "<Return>");
  EXPECT_EQ(plan.find("Hook"), std::string::npos);

  // Typed again, the copied chain still counts three tuples.
  ASTNode* copy = q.query->getQueryBody()->copy(q.query->getStaticContext());
  ASSERT_TRUE(ASTDebugHook::isInstance(copy));
  // Typing may hand back a different node, so its result replaces `copy` before the analysis is
  // read.
  copy = copy->staticTyping(q.query->getStaticContext(), nullptr);
  // Three literals with one item returned for each give exactly three, so both bounds are 3. A
  // copied chain that lost its count would show wider bounds.
  EXPECT_EQ(copy->getStaticAnalysis().getStaticType().getMax(), 3u);
  EXPECT_EQ(copy->getStaticAnalysis().getStaticType().getMin(), 3u);
}

TEST(DebugHooks, TheDebuggerGivesTheContextItsListenerBackWhenItGoes) {
  DebugQuery q("1");
  RecordingListener previous;
  q.context->setDebugListener(&previous);
  {
    // Constructing the debugger is enough to make it the context's listener, with projection off.
    // The scope ends its life before the context is looked at again.
    InteractiveDebugger debugger(q.query.get(), q.context.get());
    EXPECT_EQ(q.context->getDebugListener(), &debugger);
    EXPECT_FALSE(q.context->getProjection());
  }
  EXPECT_EQ(q.context->getDebugListener(), &previous);
  // Runs after the debugger is gone, so reports must go to the earlier listener and not to a
  // destroyed object.
  EXPECT_EQ(q.run(), "1");
}

}  // namespace
