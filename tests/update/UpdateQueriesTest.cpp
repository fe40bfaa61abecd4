// Updating queries under a store whose factory records the primitives it is
// handed: the lists the expressions build, the conflict checks and the
// order of the passes.
#include "support/RecordingConfiguration.hpp"
#include "support/TestSupport.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/MessageListener.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/XStr.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vt {
namespace {

/// The lines of the warnings, as "line:column".
class WarningRecorder : public MessageListener {
public:
  // Keeps only the position, such as "1:57", and drops the text. The conflict tests compare it
  // with the place of the earlier of two clashing primitives.
  void warning(const XMLCh*, const LocationInfo* location) override {
    warnings.push_back(std::to_string(location->getLine()) + ":" + std::to_string(location->getColumn()));
  }
  void trace(const XMLCh*, const Sequence&, const LocationInfo*, const DynamicContext*) override {}
  std::vector<std::string> warnings;
};

// What one query run leaves behind, copied out as plain values because the configuration, listener
// and contexts that produced it are gone once run() returns.
struct Outcome {
  std::vector<std::string> log;
  std::string result;
  /// The code and "line:column" of an error; empty without one.
  std::string code;
  std::string at;
  std::string reason;
  std::vector<std::string> warnings;
  std::vector<DocumentCacheEnums::ValidationMode> modes;
  // Number of update factories requested during the run. It separates a query that built no
  // primitives but still went through the update phase (1) from one that never reached that phase
  // (0).
  int factories = 0;
};

/// Runs `query` as an updating query under base URI file:///d/q.xq; `$d`
/// is bound by the query text itself when it needs a document.
Outcome run(const std::string& query, bool copied = false) {
  // Declared outside the try block so that both outlive the query and its contexts, and can still
  // be read after an exception has unwound them.
  RecordingConfiguration configuration;
  WarningRecorder listener;
  Outcome outcome;
  try {
    DynamicContext* context =
        Vantor::createContext(static_cast<Vantor::Language>(Vantor::LANG_XQUERY | Vantor::LANG_UPDATE), &configuration);
    context->setBaseURI(u"file:///d/q.xq");
    context->setMessageListener(&listener);
    AutoDelete<XQQuery> compiled(Vantor::parse(XStr(query.c_str()).str(), context, u"q.xq"));
    // Swaps the compiled body for a copy of itself, so the execution below runs on the copied
    // tree. This shows whether copy() carries over what the update expressions need.
    if (copied) compiled->setQueryBody(compiled->getQueryBody()->copy(compiled->getStaticContext()));
    AutoDelete<DynamicContext> dynamic(compiled->createDynamicContext());
    Result result = compiled->execute(dynamic.get());
    const char* separator = "";
    // Items are pulled one by one inside the try block, so an error raised only while reading the
    // result is caught like one raised by execute(). The separator is empty for the first item, so
    // two items "b" give "b b".
    for (Item::Ptr item = result->next(dynamic.get()); item.notNull(); item = result->next(dynamic.get())) {
      outcome.result += separator + utf8(item->asString(dynamic.get()));
      separator = " ";
    }
  } catch (const XQException& e) {
    outcome.reason = utf8(e.getReason());
    // Takes the last marker in the reason, in case the message text contains one too. The 5 skips
    // the characters of "[err:", so "... [err:XUDY0015]" yields "XUDY0015"; without a marker the
    // code stays empty.
    const std::size_t open = outcome.reason.rfind("[err:");
    if (open != std::string::npos)
      outcome.code = outcome.reason.substr(open + 5, outcome.reason.find(']', open) - open - 5);
    outcome.at = std::to_string(e.getQueryLine()) + ":" + std::to_string(e.getQueryColumn());
  }
  // Runs after success and after failure alike, so a failing query still reports its log and
  // warnings. The conflict tests need this to prove that nothing reached the factory.
  outcome.log = configuration.log;
  outcome.warnings = listener.warnings;
  outcome.factories = configuration.factoriesMade;
  outcome.modes = configuration.modes;
  return outcome;
}

const char* const doc = "let $d := document { <a x='1' y='2'><b/>t</a> } return ";

// One operand must be a std::string, since two character pointers cannot be joined with +.
std::string withDoc(const char* body) {
  return std::string(doc) + body;
}

typedef std::vector<std::string> Lines;

// A query body to append to the document prefix, and the full log it must produce. "complete"
// closes each expected log, even when there are no primitives before it.
struct PrimitiveCase {
  const char* query;
  Lines log;
};

// The rows pin how an expression splits into primitives. Attributes are separated from other
// content: inserting (attribute z, <c/>, 1) into <a> gives one INSERT_ATTRIBUTES and one
// INSERT_INTO, with the number turned into a text node. With "before" or "after" a child, the
// attributes go to the parent <a> while the content stays relative to <b>. Replacing an element's
// value becomes REPLACE_ELEMENT_CONTENT, but for an attribute or a text node it is REPLACE_VALUE.
const PrimitiveCase primitiveCases[] = {
    {"insert nodes (attribute z { 3 }, <c/>, 1) into $d/a",
     {"INSERT_ATTRIBUTES <a> @z", "INSERT_INTO <a> <c> text", "complete"}},
    {"insert nodes (attribute z { 3 }, <c/>) before $d/a/b",
     {"INSERT_ATTRIBUTES <a> @z", "INSERT_BEFORE <b> <c>", "complete"}},
    {"insert node attribute z { 3 } after $d/a/b", {"INSERT_ATTRIBUTES <a> @z", "complete"}},
    {"insert node document { <c/>, <e/> } as first into $d/a", {"INSERT_AS_FIRST <a> <c> <e>", "complete"}},
    {"insert node <c/> as last into $d", {"INSERT_AS_LAST document <c>", "complete"}},
    {"insert node () into $d/a", {"complete"}},
    {"replace value of node $d/a/@x with (1, 2, 'x')", {"REPLACE_VALUE @x \"1 2 x\"", "complete"}},
    {"replace value of node $d/a with ()", {"REPLACE_ELEMENT_CONTENT <a> \"\"", "complete"}},
    {"replace node $d/a/b with (<c/>, 'u')", {"REPLACE_NODE <b> <c> text", "complete"}},
    {"replace node $d/a/@x with ()", {"REPLACE_ATTRIBUTE @x", "complete"}},
    {"rename node $d/a as 'z'", {"RENAME <a> \"z\"", "complete"}},
    {"delete nodes $d/a/(@x, b)", {"DELETE @x", "DELETE <b>", "complete"}},
    {"delete node ()", {"complete"}},
    {"put($d, 'x.xml')", {"PUT document \"file:///d/x.xml\"", "complete"}},
    // PUT first, DELETE last, list order within a pass.
    {"(delete node $d/a/b, insert node <c/> after $d/a/b, put($d, 'p.xml'), rename node $d/a as 'z', "
     "replace node $d/a/text() with <r/>, insert node <e/> into $d/a, replace value of node $d/a with 'v')",
     {"PUT document \"file:///d/p.xml\"", "RENAME <a> \"z\"", "INSERT_INTO <a> <e>", "INSERT_AFTER <b> <c>",
      "REPLACE_NODE text <r>", "REPLACE_ELEMENT_CONTENT <a> \"v\"", "DELETE <b>", "complete"}},
    // A replace value of a child and of its element do not clash; deletes of one node neither.
    {"(replace value of node $d/a/text() with 'u', replace value of node $d/a with 'v', delete node $d/a, "
     "delete node $d/a)",
     {"REPLACE_VALUE text \"u\"", "REPLACE_ELEMENT_CONTENT <a> \"v\"", "DELETE <a>", "DELETE <a>", "complete"}},
    // Attribute names are judged on the result.
    {"(rename node $d/a/@x as 'y', rename node $d/a/@y as 'x')", {"RENAME @x \"y\"", "RENAME @y \"x\"", "complete"}},
    {"(insert node attribute x { 0 } into $d/a, delete node $d/a/@x)",
     {"INSERT_ATTRIBUTES <a> @x", "DELETE @x", "complete"}},
    {"(replace node $d/a/@x with attribute z { 0 }, insert node attribute x { 0 } into $d/a)",
     {"INSERT_ATTRIBUTES <a> @x", "REPLACE_ATTRIBUTE @x @z", "complete"}},
    {"replace node $d/a/@x with attribute x { 0 }", {"REPLACE_ATTRIBUTE @x @x", "complete"}},
    // A renamed attribute that the list also deletes leaves no name behind.
    {"(rename node $d/a/@x as 'y', delete node $d/a/@x)", {"RENAME @x \"y\"", "DELETE @x", "complete"}},
    // An unprefixed attribute name binds no namespace.
    {"(insert node attribute { QName('urn:a', 'p:m') } { 0 } into $d/a, insert node attribute n { 0 } into $d/a)",
     {"INSERT_ATTRIBUTES <a> @p:m", "INSERT_ATTRIBUTES <a> @n", "complete"}},
};

TEST(UpdateQueries, PrimitivesOfEachForm) {
  for (const PrimitiveCase& c : primitiveCases) {
    SCOPED_TRACE(c.query);
    const Outcome outcome = run(withDoc(c.query));
    EXPECT_EQ(outcome.reason, "");
    EXPECT_EQ(outcome.log, c.log);
    // One factory serves the whole list, including the row with seven primitives, rather than one
    // per primitive.
    EXPECT_EQ(outcome.factories, 1);
    // A copied tree builds the same primitives.
    EXPECT_EQ(run(withDoc(c.query), /*copied=*/true).log, c.log);
  }
}

// A query with clashing updates and the error it must raise. With a body starting at column 56, an
// opening parenthesis puts the first expression at 1:57; the second follows a line break and one
// space, hence 2:2. The error points at the later primitive and the warning at the earlier one.
// When the clash is with an attribute already in the document, there is no earlier primitive and
// so no warning.
struct ConflictCase {
  const char* query;
  const char* code;
  /// Where the error is raised, and where the warning points (empty for none).
  const char* at;
  const char* warning;
  // A piece of text that must occur somewhere in the reason; the rest of the message is left open.
  const char* reasonPart;
};

// Each query puts its conflicting primitives on lines of their own.
const ConflictCase conflictCases[] = {
    {"(rename node $d/a as 'p',\n rename node $d/a as 'q')", "XUDY0015", "2:2", "1:57",
     "Incompatible updates - two rename expressions have the same target node"},
    {"(replace node $d/a/b with <c/>,\n replace node $d/a/b with ())", "XUDY0016", "2:2", "1:57",
     "Incompatible updates - two replace expressions have the same target node"},
    {"(replace node $d/a/@x with (),\n replace node $d/a/@x with ())", "XUDY0016", "2:2", "1:57", ""},
    {"(replace value of node $d/a/@x with 1,\n replace value of node $d/a/@x with 2)", "XUDY0017", "2:2", "1:57",
     "Incompatible updates - two replace value expressions have the same target node"},
    {"(replace value of node $d/a with 1,\n replace value of node $d/a with 2)", "XUDY0017", "2:2", "1:57", ""},
    {"insert node attribute x { 0 } into $d/a", "XUDY0021", "1:56", "", "Attribute {}x already exists"},
    {"(insert node attribute z { 0 } into $d/a,\n insert node attribute z { 1 } into $d/a,\n delete node $d/a)",
     "XUDY0021", "2:2", "1:57", "Attribute {}z already exists"},
    {"(replace node $d/a/@x with attribute z { 0 },\n replace node $d/a/@y with attribute z { 1 })", "XUDY0021", "2:2",
     "1:57", ""},
    {"(rename node $d/a/@x as 'y',\n delete node $d/a/b)", "XUDY0021", "1:57", "", "Attribute {}y already exists"},
    {"(insert node attribute { QName('urn:a', 'p:m') } { 0 } into $d/a,\n insert node attribute { QName('urn:b', "
     "'p:n') } { 0 } into $d/a)",
     "XUDY0024", "2:2", "1:57",
     "Implied namespace binding for the attribute (\"p\" -> \"urn:b\") conflicts with those already existing on the "
     "target element"},
    {"(rename node $d/a as QName('urn:a', 'p:a'),\n insert node attribute { QName('urn:b', 'p:n') } { 0 } into $d/a)",
     "XUDY0024", "2:2", "1:57", ""},
};

TEST(UpdateQueries, ConflictsAreFoundBeforeAnythingIsApplied) {
  for (const ConflictCase& c : conflictCases) {
    SCOPED_TRACE(c.query);
    const Outcome outcome = run(withDoc(c.query));
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.at, c.at);
    EXPECT_NE(outcome.reason.find(c.reasonPart), std::string::npos) << outcome.reason;
    // Comparing the whole list also catches a surplus warning, not just a missing one.
    EXPECT_EQ(outcome.warnings, *c.warning == 0 ? Lines() : Lines{c.warning});
    // Not even "complete" may be logged: the checks have to finish before the first pass hands
    // anything to the factory. The rows that also contain a harmless delete show that valid
    // primitives are held back too.
    EXPECT_EQ(outcome.log, Lines());
  }
}

TEST(UpdateQueries, ABodyThatDoesNotUpdateMakesNoFactory) {
  // The revalidation declaration alone must not start the update phase; what decides is whether
  // the body updates.
  const Outcome outcome = run("declare revalidation lax; 1 + 1");
  EXPECT_EQ(outcome.result, "2");
  EXPECT_EQ(outcome.factories, 0);
}

// In a transform the modify clause may touch only nodes of the copies made by that same
// expression. Both the returned value and the log are compared, since a result such as "a" says
// nothing about which primitives were built.
TEST(UpdateQueries, TransformsUpdateTheirCopiesOnly) {
  struct Case {
    const char* query;
    const char* result;
    Lines log;
  };
  // Each evaluated transform applies its own list, so the row looping over 1 to 2 logs "complete"
  // twice, while two bindings in one transform share a single list and log it once.
  const Case cases[] = {
      // A distinct copy, left unchanged by an empty modify clause.
      {"copy $c := $d modify () return ($c is $d, count($c/a/@*))", "false 2", {"complete"}},
      {"copy $c := $d/a modify delete node $c/b return name($c)", "a", {"DELETE <b>", "complete"}},
      {"copy $c := $d/a, $e := $d/a/b modify (rename node $c as 'r', delete node $e) return count(($c, $e))",
       "2",
       {"RENAME <a> \"r\"", "DELETE <b>", "complete"}},
      // An earlier binding used by a later one counts as used.
      {"copy $c := $d/a, $e := $c/b modify delete node $e return local-name($e)", "b", {"DELETE <b>", "complete"}},
      // A binding nothing uses is dropped: its failing expression never runs.
      {"copy $c := $d/a, $u := error() modify delete node $c/b return 1", "1", {"DELETE <b>", "complete"}},
      // The return clause is read lazily after the scope of the copies is gone.
      {"for $i in 1 to 2 return copy $c := $d/a modify () return <w>{ $c/b }</w>/b/name()",
       "b b",
       {"complete", "complete"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const Outcome outcome = run(withDoc(c.query));
    EXPECT_EQ(outcome.reason, "");
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.log, c.log);
  }
  // The target hangs from $d itself and not from the copy $c, so the update is refused with
  // XUDY0014 before a factory is even made.
  const Outcome outside = run(withDoc("copy $c := $d modify delete node $d/a/b return 1"));
  EXPECT_EQ(outside.code, "XUDY0014");
  EXPECT_EQ(outside.log, Lines());
  EXPECT_EQ(outside.factories, 0);
}

TEST(UpdateQueries, TheRevalidationDeclarationReachesTheFactory) {
  typedef std::vector<DocumentCacheEnums::ValidationMode> Modes;
  // Comparing the whole vector also checks that the mode was handed over exactly once. The rows
  // cover a plain updating query as well as a transform, since both have to pass the declared mode
  // on.
  EXPECT_EQ(run("declare revalidation strict; delete node ()").modes, Modes{DocumentCacheEnums::VALIDATION_STRICT});
  EXPECT_EQ(run("declare revalidation skip; copy $c := <a/> modify () return 1").modes,
            Modes{DocumentCacheEnums::VALIDATION_SKIP});
  // Without a declaration, the context's mode: lax.
  EXPECT_EQ(run("delete node ()").modes, Modes{DocumentCacheEnums::VALIDATION_LAX});
}

TEST(UpdateQueries, PutResolvesAgainstTheStaticBaseURI) {
  const Outcome noText = run("put(document { <a/> }, '')");
  EXPECT_EQ(noText.log, (Lines{"PUT document \"file:///d/q.xq\"", "complete"}));
  // A URI that cannot be resolved fails with an error instead of reaching the factory as it
  // stands.
  const Outcome unresolved = run("put(document { <a/> }, ':x')");
  EXPECT_EQ(unresolved.code, "FOUP0002");
  EXPECT_NE(unresolved.reason.find("is not a valid xs:anyURI"), std::string::npos);
}

}  // namespace
}  // namespace vt
