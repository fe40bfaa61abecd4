// The context functions where the context matters: the focus known to be
// absent at compile time, the static base URI, and the current time in the
// implicit timezone that the host sets.
#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/StaticType.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>

#include "functions/QueryTest.hpp"
#include "support/TestSupport.hpp"

#include <string>

namespace vt {
namespace {

// Both helpers provide the setup that QueryTest applies to a context, to vary what is known when
// the query is compiled.
class ContextFunctionsTest : public QueryTest {
protected:
  // The default StaticType allows no item at all, so the compiler knows that there is no focus.
  static void noFocus(DynamicContext* context) { context->setContextItemType(StaticType()); }
  static Setup baseURI(const char16_t* uri) {
    // Only the pointer is captured, so the text has to outlive the setup; the callers pass
    // literals.
    return [uri](DynamicContext* context) { context->setBaseURI(uri); };
  }
};

// The third query shows that the error belongs to compilation: count(()) eq 1 is false, so last()
// would not be reached in a run, yet the query is still refused.
TEST_F(ContextFunctionsTest, PositionAndLastWithoutAFocusFailWhileCompiling) {
  for (const char16_t* query : {u"position()", u"last()", u"if (count(()) eq 1) then last() else 0"}) {
    SCOPED_TRACE(utf8(query));
    const RaisedError error = raised([&] { compile(query, noFocus); });
    EXPECT_EQ(error.type, "DynamicErrorException");
    EXPECT_EQ(error.reason, "It is an error for the context item to be undefined when using it [err:XPDY0002]");
    EXPECT_EQ(error.line, 1u);
  }
  // With a possible context item the question waits for the run.
  const auto query = compile(u"position()");
  // The same call compiled without noFocus is accepted and fails only when run, with a message
  // that names the function.
  EXPECT_EQ(errorReason([&] { run(*query); }), "Undefined context item in fn:position [err:XPDY0002]");
}

// A relative reference replaces the last segment of the base, so "b.xml" lands in /dir/, while
// "/c" replaces the whole path. The plans show that the call is folded into a literal of type
// xs:anyURI.
TEST_F(ContextFunctionsTest, TheStaticBaseURIIsALiteralAndTheBaseOfResolveURI) {
  const Setup base = baseURI(u"http://example.org/dir/q.xq");
  EXPECT_EQ(eval(u"static-base-uri(), resolve-uri('b.xml'), resolve-uri('/c', static-base-uri())", base),
            (Texts{"http://example.org/dir/q.xq", "http://example.org/dir/b.xml", "http://example.org/c"}));
  EXPECT_EQ(plan(u"static-base-uri()", base),
            "<XQuery>\n  <Literal value=\"http://example.org/dir/q.xq\" "
            "type=\"{http://www.w3.org/2001/XMLSchema}anyURI\"/>\n</XQuery>\n");
  // Without a base URI the call folds to the empty sequence rather than to an error or a
  // zero-length literal.
  EXPECT_EQ(plan(u"static-base-uri()"), "<XQuery>\n  <Sequence/>\n</XQuery>\n");
  EXPECT_EQ(plan(u"default-collation()"),
            "<XQuery>\n  <Literal value=\"http://www.w3.org/2005/xpath-functions/collation/codepoint\" "
            "type=\"{http://www.w3.org/2001/XMLSchema}string\"/>\n</XQuery>\n");
}

// One compiled query is run under three timezones, so neither the time nor the timezone may be
// fixed during compilation. 20:00 UTC plus 5:30 is 01:30 on the next day, which is 1 March because
// 29 February 2000 was the last of its month; minus 14 hours it is 06:00 on the same day.
TEST_F(ContextFunctionsTest, TheCurrentTimeIsInTheImplicitTimezoneTheHostSets) {
  const auto query = compile(
      u"current-dateTime(), current-date(), current-time(), "
      u"timezone-from-dateTime(current-dateTime()) eq implicit-timezone()");
  const struct {
    const char16_t* timezone;
    Texts expected;
  } cases[] = {
      {u"PT5H30M", {"2000-03-01T01:30:00+05:30", "2000-03-01+05:30", "01:30:00+05:30", "true"}},
      {u"PT0S", {"2000-02-29T20:00:00Z", "2000-02-29Z", "20:00:00Z", "true"}},
      {u"-PT14H", {"2000-02-29T06:00:00-14:00", "2000-02-29-14:00", "06:00:00-14:00", "true"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8(c.timezone));
    // The setup runs for each evaluation, and the duration is created with the context of that
    // run.
    const Texts values = run(*query, [&](DynamicContext* context) {
      context->setCurrentTime(951854400);  // 2000-02-29T20:00:00Z
      context->setImplicitTimezone(context->getItemFactory()->createDayTimeDuration(c.timezone, context));
    });
    EXPECT_EQ(values, c.expected);
  }
}

// A call marked constant may be evaluated once at compile time, which would freeze a value that
// the host can change between runs. Passing () as the timezone makes adjust-time-to-timezone
// constant, since it then removes the timezone and does not consult the implicit one.
TEST_F(ContextFunctionsTest, CallsThatReadTheClockOrTheImplicitTimezoneAreNotConstant) {
  const struct {
    const char16_t* query;
    bool constant;
  } cases[] = {
      {u"current-date()", false},
      {u"current-dateTime()", false},
      {u"current-time()", false},
      {u"implicit-timezone()", false},
      // A value without timezone is read in the implicit one.
      {u"hours-from-dateTime(xs:dateTime('2000-01-01T10:00:00'))", false},
      {u"dateTime(xs:date('2000-01-01'), xs:time('10:00:00Z'))", false},
      {u"adjust-time-to-timezone(xs:time('10:00:00Z'))", false},
      {u"adjust-time-to-timezone(xs:time('10:00:00'), ())", true},
      {u"months-from-duration(xs:duration('P1M'))", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8(c.query));
    EXPECT_EQ(compile(c.query)->getQueryBody()->isConstant(), c.constant);
  }
}

}  // namespace
}  // namespace vt
