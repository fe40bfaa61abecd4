// Queries with a prolog compiled and run through the facade: where
// declaration errors are reported, warnings before errors, library modules
// and errors raised while the prolog runs.
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/MessageListener.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/XStr.hpp>

#include "support/EventRecorder.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Compiles queries that open with a prolog and checks what happens at compile time and what waits
// until the query runs. Every test starts from compile(), which builds a context, attaches the
// listener and parses under one fixed file name. Tests of refusals wrap that call, or a later
// execute(), in vt::raised and compare the fields of the error. Tests that run a query create a
// dynamic context from it first, supply external values there, and then execute by pull (a Result)
// or by push (an event handler).
const XMLCh queryFile[] = u"prolog.xq";

// The caller owns the returned query. The listener must be set before the parse, because warnings
// about declarations are raised during it.
XQQuery* compile(const std::string& text, Vantor::Language language = Vantor::LANG_XQUERY,
                 MessageListener* listener = nullptr) {
  DynamicContext* context = Vantor::createContext(language);
  context->setMessageListener(listener);
  return Vantor::parse(XStr(text.c_str()).str(), context, queryFile);
}

struct LocatedCase {
  const char* query;
  const char* code;
  unsigned int line;
  unsigned int column;
};
// Each error at its place: the declaration, the later
// parameter, the prefix or the start of the misplaced declaration.
const LocatedCase locatedCases[] = {
    {"declare function local:f($a, $b, $a) { 1 };\n1", "XQST0039", 1, 34},
    {"declare namespace p = 'urn:p';\n  declare function fn:f() { 1 };\n1", "XQST0045", 2, 3},
    {"declare default function namespace '';\ndeclare function f() { 1 };\n1", "XQST0060", 2, 1},
    {"declare namespace p = 'urn:p';\ndeclare namespace p = 'urn:q';\n1", "XQST0033", 2, 19},
    {"declare variable $x := 1;\n  declare namespace p = 'urn:p';\n$x", "XPST0003", 2, 3},
    {"declare boundary-space strip;\n declare boundary-space strip;\n1", "XQST0068", 2, 2},
    {"declare variable $a := $b;\ndeclare variable $b := 1;\n$a", "XPST0008", 1, 1},
    {"declare variable $x := 1;\n declare variable $x := 2;\n$x", "XQST0049", 2, 2},
    {"declare function local:f() { local:f(1) };\n1", "XPST0017", 1, 30},
};

TEST(Prolog, DeclarationErrorsCarryTheirLocation) {
  for (const LocatedCase& c : locatedCases) {
    SCOPED_TRACE(c.query);
    const vt::RaisedError error = vt::raised([&] { AutoDelete<XQQuery> query(compile(c.query)); });
    EXPECT_EQ(error.code, c.code) << error.reason;
    EXPECT_EQ(error.line, c.line);
    // In the first case "declare function local:f(" takes 25 characters and "$a, $b, " another 8,
    // so the second $a, the one refused, starts at column 34.
    EXPECT_EQ(error.column, c.column);
  }
}

/// Records the warnings it receives with their lines.
class RecordingListener : public MessageListener {
public:
  void warning(const XMLCh* message, const LocationInfo* location) override {
    // Only the line is kept here, which is enough to tell the declarations apart; a missing
    // location gives 0.
    warnings.push_back(vt::utf8(message) + " @" + std::to_string(location != nullptr ? location->getLine() : 0));
  }
  void trace(const XMLCh*, const Sequence&, const LocationInfo*, const DynamicContext*) override {}
  std::vector<std::string> warnings;
};

TEST(Prolog, ADuplicateGlobalIsWarnedOfBeforeItIsRefused) {
  // Declared outside the lambda so that the warnings can still be read after compile() has thrown.
  RecordingListener listener;
  const vt::RaisedError error = vt::raised([&] {
    AutoDelete<XQQuery> query(compile(
        "import module namespace a = 'urn:a' at 'tests/data/modules/a.xq';\n\ndeclare variable $a:x := 1;\n$a:x",
        Vantor::LANG_XQUERY, &listener));
  });
  EXPECT_EQ(listener.warnings, std::vector<std::string>{"In the context of this variable declaration @3"});
  EXPECT_EQ(error.reason, "A variable with name {urn:a}x conflicts with an existing global variable [err:XQST0049]");
  // At the module's declaration.
  EXPECT_EQ(error.line, 2u);
}

TEST(Prolog, ALibraryModuleYieldsNothingByPullOrPush) {
  AutoDelete<XQQuery> query(compile("module namespace m = 'urn:m';\ndeclare variable $m:x := 1;"));
  EXPECT_TRUE(query->getIsLibraryModule());
  AutoDelete<DynamicContext> context(query->createDynamicContext());
  Result result = query->execute(context.get());
  // Pulling gives the end of the sequence at once: a library module has declarations but no body.
  EXPECT_TRUE(result->next(context.get()).isNull());
  vt::EventRecorder events;
  query->execute(&events, context.get());
  EXPECT_TRUE(events.events.empty());
}

TEST(Prolog, AModuleThatIsNoLibraryModuleIsRefused) {
  const vt::RaisedError error = vt::raised([&] {
    AutoDelete<XQQuery> query(compile("import module namespace m = 'urn:m' at 'tests/data/modules/main.xq';\n1"));
  });
  EXPECT_EQ(error.type, "StaticErrorException");
  EXPECT_EQ(error.operation, "XQQuery::ImportModule");
  // Only the end of the path is compared, since what stands before it depends on where the tests
  // run.
  EXPECT_NE(error.reason.find("/tests/data/modules/main.xq is not a module"), std::string::npos) << error.reason;
  EXPECT_EQ(error.code, "");
}

/// A value supplied by the application whose reading fails without a query position.
class FailingResult : public ResultImpl {
public:
  FailingResult() : ResultImpl(nullptr) {}
  RefCountPointer<const Item> next(DynamicContext*) override {
    // The null last argument leaves the error without a location, which the test below relies on.
    VANTOR_RAISE(DynamicErrorException, u"FailingResult::next", u"host failure [err:FOER0000]", nullptr);
  }
};

TEST(Prolog, AnErrorWithoutPositionInTheProlog) {
  AutoDelete<XQQuery> query(compile("declare variable $x as xs:integer external;\n\n$x"));
  for (bool push : {false, true}) {
    SCOPED_TRACE(push ? "push" : "pull");
    // Each round gets its own context and its own failing value, so the pull run starts with
    // nothing left from the earlier one.
    AutoDelete<DynamicContext> context(query->createDynamicContext());
    context->setExternalVariable(nullptr, u"x", Result(new FailingResult));
    vt::EventRecorder events;
    try {
      // In the pull case the result is dropped without a call to next(), so the error has to come
      // out of execute() itself, while the prolog runs.
      if (push)
        query->execute(&events, context.get());
      else
        query->execute(context.get());
      ADD_FAILURE() << "no error";
    } catch (DynamicErrorException&) {
      // This handler must stand before the one for XQException, which would otherwise take the
      // derived class too and hide the difference.
      ADD_FAILURE() << "the error keeps its own class";
    } catch (XQException& e) {
      EXPECT_EQ(vt::utf8(e.getReason()), "host failure [err:FOER0000]");
      EXPECT_EQ(vt::utf8(e.getQueryFile()), "prolog.xq");
      EXPECT_EQ(e.getQueryLine(), 1u);
      EXPECT_EQ(e.getQueryColumn(), 1u);
    }
  }
}

TEST(Prolog, ExternalValuesAreCheckedWhenTheQueryRunsNotWhenItCompiles) {
  // The body never reads $x, and the query compiles without a value; the missing value is still an
  // error once execute() is called.
  AutoDelete<XQQuery> query(compile("declare variable $x as xs:integer external;\n\"body\""));
  AutoDelete<DynamicContext> unbound(query->createDynamicContext());
  const vt::RaisedError missing = vt::raised([&] { query->execute(unbound.get()); });
  EXPECT_EQ(missing.reason, "A value for the external variable x has not been provided [err:XPDY0002]");
  EXPECT_EQ(missing.line, 1u);
}

}  // namespace
