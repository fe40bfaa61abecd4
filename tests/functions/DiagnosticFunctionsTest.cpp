// fn:error's messages, and what fn:trace and vantor:time report to the
// message listener in each way a query is run.
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/VantorFunction.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/update/PendingUpdateList.hpp>

#include "functions/FunctionTest.hpp"
#include "functions/QueryTest.hpp"
#include "support/EventRecorder.hpp"
#include "support/TestExpressions.hpp"
#include "support/TestSupport.hpp"

#include <string>

namespace vt {
namespace {

// Runs queries that call error(), trace() and vantor:time() and compares the raised error or the
// listener's records with the expected ones. The first fixture compiles query text and runs it by
// pulling items or, through pushed(), by sending events to a recorder. The second builds
// expression nodes directly and asks them for update lists. Reports gather in the listener member,
// so a test that checks several runs clears listener.traces in between, or the counts would add
// up.
class DiagnosticFunctionsTest : public QueryTest {
protected:
  // Handed to eval() to take the listener off the dynamic context, so that a query runs with
  // nobody to report to.
  static void noListener(DynamicContext* context) { context->setMessageListener(nullptr); }
  /// The events of a push run of `query`.
  std::vector<std::string> pushed(const XQQuery& query) {
    // AutoDelete releases the context also when execute() throws, as it does for the failing query
    // below; the events recorded up to then are lost with the recorder.
    AutoDelete<DynamicContext> context(query.createDynamicContext());
    EventRecorder events;
    query.execute(&events, context.get());
    return events.events;
  }
};

TEST_F(DiagnosticFunctionsTest, ErrorMessagesForEachArity) {
  const struct {
    const char16_t* query;
    const char* reason;
  } cases[] = {
      {u"error()", "User-requested error [err:FOER0000]"},
      {u"error(QName('urn:e', 'e:bad'))", " [e:bad]"},
      // Without a prefix the namespace stays in the code.
      {u"error(QName('urn:e', 'bad'))", " [Q{urn:e}bad]"},
      {u"error(QName('', 'bad'))", " [bad]"},
      {u"error((), 'msg')", "msg [err:FOER0000]"},
      {u"error(QName('urn:e', 'e:X'), 'msg')", "msg [e:X]"},
      {u"error(QName('urn:e', 'e:X'), 'msg', 42)", "msg [e:X]"},
      {u"error(QName('urn:e', 'e:X'), 'msg', error(QName('urn:e', 'e:object')))", "msg [e:X]"},
      {u"error((), '')", " [err:FOER0000]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8(c.query));
    // Compiling stays outside raised(), so the error has to come from running the query; one
    // raised while compiling would not be caught here.
    const auto query = compile(c.query);
    const RaisedError error = raised([&] { run(*query); });
    EXPECT_EQ(error.type, "XPath2ErrorException");
    // The leading space counts: with a code but no description, or with an empty description, the
    // reason is a space and the bracketed code, as in " [e:bad]".
    EXPECT_EQ(error.reason, c.reason);
    EXPECT_EQ(error.line, 1u);
    EXPECT_EQ(error.column, 1u);
  }
}

TEST_F(DiagnosticFunctionsTest, TraceReportsOnceForEachEvaluation) {
  // The second trace has no items to pass on, yet it reports too, with its label and an empty item
  // list.
  EXPECT_EQ(eval(u"trace((1, 'two'), 'x'), trace((), 'none')"), (Texts{"1", "two"}));
  ASSERT_EQ(listener.traces.size(), 2u);
  EXPECT_EQ(listener.traces[0].label, "x");
  EXPECT_EQ(listener.traces[0].items, (Texts{"1", "two"}));
  EXPECT_EQ(listener.traces[1].label, "none");
  EXPECT_TRUE(listener.traces[1].items.empty());

  listener.traces.clear();
  // The trace is evaluated once per iteration, so three reports of one item (10, 20, 30) arrive,
  // not one report of three items.
  EXPECT_EQ(eval(u"for $x in (1, 2, 3) return trace($x * 10, 'each')"), (Texts{"10", "20", "30"}));
  ASSERT_EQ(listener.traces.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(listener.traces[i].items, Texts{std::to_string(10 * (i + 1))});

  listener.traces.clear();
  EXPECT_EQ(eval(u"trace(1, 'unheard')", noListener), Texts{"1"});
  EXPECT_TRUE(listener.traces.empty());
}

TEST_F(DiagnosticFunctionsTest, TimeReportsOnceWhenTheResultIsReleasedReadOrNot) {
  const auto query = compile(u"vantor:time(for $x in (1, 2, 3) return $x * 2, 'loop')");
  EXPECT_EQ(run(*query), (Texts{"2", "4", "6"}));
  ASSERT_EQ(listener.traces.size(), 1u);
  EXPECT_EQ(listener.traces[0].label, "loop");
  // The measured time differs from run to run, so only the type of the reported item is checked.
  EXPECT_EQ(listener.traces[0].types, Texts{"dayTimeDuration"});

  listener.traces.clear();
  {
    AutoDelete<DynamicContext> context(query->createDynamicContext());
    // The result is declared after the context and therefore destroyed before it, so the report is
    // made while the context still exists. Only the first of the items 2, 4 and 6 is read.
    Result result = query->execute(context.get());
    EXPECT_EQ(utf8(result->next(context.get())->asString(context.get())), "2");
    EXPECT_TRUE(listener.traces.empty()) << "reported before the result went";
  }
  EXPECT_EQ(listener.traces.size(), 1u);

  listener.traces.clear();
  EXPECT_EQ(eval(u"vantor:time((1, 2), 'unheard')", noListener), (Texts{"1", "2"}));
  EXPECT_TRUE(listener.traces.empty());
}

TEST_F(DiagnosticFunctionsTest, TimeReportsOncePushedAlsoWhenAnErrorPasses) {
  EXPECT_EQ(pushed(*compile(u"vantor:time((1, 2), 'push')")),
            (std::vector<std::string>{"atomic:1", "atomic:2", "end"}));
  ASSERT_EQ(listener.traces.size(), 1u);
  EXPECT_EQ(listener.traces[0].label, "push");

  listener.traces.clear();
  // The item 1 comes before the error, so the failure strikes when the timed expression is already
  // under way.
  const auto failing = compile(u"vantor:time((1, error()), 'failing')");
  EXPECT_EQ(errorCode([&] { pushed(*failing); }), "FOER0000");
  ASSERT_EQ(listener.traces.size(), 1u);
  EXPECT_EQ(listener.traces[0].label, "failing");

  listener.traces.clear();
  // The same compiled query is now pulled instead of pushed, and the error must again leave
  // exactly one report.
  EXPECT_EQ(errorCode([&] { run(*failing); }), "FOER0000");
  EXPECT_EQ(listener.traces.size(), 1u);
}

class UpdatingDiagnosticsTest : public FunctionTest {
protected:
  UpdatingDiagnosticsTest() {
    context.setNamespaceBinding(u"vantor", VantorFunction::XMLChFunctionURI);
    context.setMessageListener(&listener);
    dynamic->setMessageListener(&listener);
  }
  // The listener belongs to this class and is destroyed before the inherited contexts, so both
  // must let go of it first.
  ~UpdatingDiagnosticsTest() override {
    dynamic->setMessageListener(nullptr);
    context.setMessageListener(nullptr);
  }

  RecordingListener listener;
};

TEST_F(UpdatingDiagnosticsTest, TimingAnUpdateIsUpdatingAndReportsOnce) {
  // The timed expression yields two updates, and the list must come through vantor:time with both
  // of them.
  ASTNode* timed = compiled("vantor:time", {build.updating({1, 2}), build.string("update")});
  EXPECT_TRUE(timed->getStaticAnalysis().isUpdating());
  EXPECT_EQ(timed->createUpdateList(dynamic.get()).size(), 2u);
  ASSERT_EQ(listener.traces.size(), 1u);
  EXPECT_EQ(listener.traces[0].label, "update");

  listener.traces.clear();
  TestExpression* failingUpdate = build.updating();
  failingUpdate->setUpdates([](DynamicContext*) -> PendingUpdateList {
    VANTOR_RAISE(DynamicErrorException, u"test", u"test error [err:XUDY0027]", nullptr);
  });
  ASTNode* failing = compiled("vantor:time", {failingUpdate, build.string("failing")});
  EXPECT_EQ(errorCode([&] { failing->createUpdateList(dynamic.get()); }), "XUDY0027");
  EXPECT_EQ(listener.traces.size(), 1u);
}

TEST_F(UpdatingDiagnosticsTest, AnUpdatingLabelIsAStaticError) {
  // The check happens while compiling: the timed argument is harmless, and the updating label
  // alone causes the error.
  EXPECT_EQ(errorCode([&] { compiled("vantor:time", {integers({"1"}), build.updating()}); }), "XUST0001");
}

TEST_F(UpdatingDiagnosticsTest, ErrorMayStandWhereAnUpdateIsRequired) {
  ASTNode* error = compiled("error", {});
  EXPECT_TRUE(error->getStaticAnalysis().isPossiblyUpdating());
  EXPECT_TRUE(error->getStaticAnalysis().isNoFoldingForced());
  EXPECT_EQ(typeText(error), "item()*");
  // The condition is true, so the error() branch is the one taken; the other branch is what makes
  // the whole conditional updating.
  ASTNode* branches = build.compile(build.conditional(build.boolean(true), call("error"), build.updating({1})));
  EXPECT_TRUE(branches->getStaticAnalysis().isUpdating());
  EXPECT_EQ(errorCode([&] { branches->createUpdateList(dynamic.get()); }), "FOER0000");
}

}  // namespace
}  // namespace vt
