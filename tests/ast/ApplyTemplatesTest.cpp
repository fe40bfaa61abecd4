// Apply-templates over compiled queries: selection with explicit priorities
// (which the template syntax of queries cannot write), where XTSE0690 is
// raised, and the built-in rules on a stack far smaller than a deep document.
#include <vantor/ast/XQApplyTemplates.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/optimizer/Optimizer.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vt {
namespace {

// Compiles whole queries with the language extensions switched on and runs them to lists of
// strings. compile parses first, then writes explicit priorities into the parsed templates, and
// starts the optimizer last, so that the passes work on the changed priorities. run gives the
// query a dynamic context of its own and reads the result to its end. Tests that need an external
// variable or a small stack use compile but execute the query themselves.
class ApplyTemplatesTest : public ::testing::Test {
protected:
  /// Compiled with the extensions; `priorities` gives templates, by their
  /// place among the declarations, an explicit priority first.
  std::unique_ptr<XQQuery> compile(const char16_t* text, const std::map<std::size_t, double>& priorities = {}) {
    DynamicContext* context = Vantor::createContext(VantorEnums::LANG_EXTENSIONS);
    std::unique_ptr<XQQuery> query(Vantor::parse(text, context, nullptr, Vantor::PARSE_SKIP_PASSES));
    // The key is a zero-based index into the query's function list and must lie inside it.
    // Templates that are not in the map keep their default priority.
    for (const auto& entry : priorities) query->getFunctions()[entry.first]->setPriority(entry.second);
    std::unique_ptr<Optimizer> passes(Vantor::createOptimizer(context, 0));
    passes->startOptimize(query.get());
    return query;
  }
  static std::vector<std::string> run(const XQQuery& query) {
    // Declared before the result, so that it is destroyed after it.
    AutoDelete<DynamicContext> context(query.createDynamicContext());
    std::vector<std::string> texts;
    Result result = query.execute(context.get());
    // A null item marks the end of the result.
    for (Item::Ptr item = result->next(context.get()); item.notNull(); item = result->next(context.get()))
      texts.push_back(utf8(item->asString(context.get())));
    return texts;
  }

  // As a fixture member it is constructed before the test body runs and destroyed after the body's
  // queries and contexts are gone.
  Vantor vantor;
};

TEST_F(ApplyTemplatesTest, AnExplicitPriorityOutranksTheDefaultOnes) {
  struct Case {
    const char* what;
    const char16_t* query;
    std::map<std::size_t, double> priorities;
    const char* chosen;
  };
  // By default a name test has priority 0 and the wildcard -0.5. So b loses to the wildcard at -1
  // and still wins at -0.25, and at -0.75 a union loses through its alternative b. With equal
  // priorities the later declaration wins, which is why the second of two b templates has to be
  // lowered to let the first one through.
  const Case cases[] = {
      {"a name below the wildcard",
       u"declare template matches b { 'b' }; declare template matches * { 'any' }; "
       u"apply templates <b/>",
       {{0, -1}},
       "any"},
      {"a name still above it",
       u"declare template matches b { 'b' }; declare template matches * { 'any' }; "
       u"apply templates <b/>",
       {{0, -0.25}},
       "b"},
      {"priority before order",
       u"declare template matches b { 'first' }; declare template matches b { 'second' }; "
       u"apply templates <b/>",
       {{1, -1}},
       "first"},
      {"equal explicit priorities",
       u"declare template matches b { 'first' }; declare template matches * { 'second' }; "
       u"apply templates <b/>",
       {{0, 3}, {1, 3}},
       "second"},
      {"every alternative of a union",
       u"declare template matches c | b { 'union' }; declare template matches * { 'any' }; "
       u"apply templates <b/>",
       {{0, -0.75}},
       "any"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The compiled query is a temporary that lives until the whole expression is done, so it
    // outlasts the run.
    EXPECT_EQ(run(*compile(c.query, c.priorities)), std::vector<std::string>{c.chosen});
  }
}

TEST_F(ApplyTemplatesTest, AMissingParameterIsReportedAtTheApplyTemplates) {
  std::unique_ptr<XQQuery> query = compile(u"declare template matches b($p) { $p };\n(1, apply templates <b/>)");
  // Compilation stands outside the lambda: the missing argument gets through it and is raised by
  // the run, though as a static error.
  const RaisedError error = raised([&] { run(*query); });
  EXPECT_EQ(error.type, "StaticErrorException");
  EXPECT_EQ(error.operation, "XQApplyTemplates::staticResolution");
  EXPECT_EQ(error.line, 2u);
  // In the second line of the query "(1, " takes four columns, so the apply expression starts at
  // column 5.
  EXPECT_EQ(error.column, 5u);
}

// The document is parsed beforehand; the walk of its ten thousand levels
// runs on a 256 KB stack, which nested results could not hold.
TEST_F(ApplyTemplatesTest, TheBuiltInRulesWalkADeepDocumentWithoutNesting) {
  std::u16string text = u"declare variable $doc external; count(apply templates $doc)";
  std::unique_ptr<XQQuery> query = compile(text.c_str());
  std::u16string deep;
  for (int i = 0; i < 10000; ++i) deep += u"<e>";
  deep += u"leaf";
  for (int i = 0; i < 10000; ++i) deep += u"</e>";
  AutoDelete<DynamicContext> context(query->createDynamicContext());
  std::unique_ptr<XQQuery> parser(compile((u"vantor:parse-xml('" + deep + u"')").c_str()));
  AutoDelete<DynamicContext> parseContext(parser->createDynamicContext());
  // The parse result is turned into a sequence here, on the ordinary stack, so that the small
  // stack has just the template walk to carry. The parser and its context stay in scope until the
  // walk is over.
  context->setExternalVariable(u"doc", parser->execute(parseContext.get())->toSequence(parseContext.get()));
  std::string counted;
  // 256 KB is 262144 bytes, about 26 for each of the ten thousand levels, which is too little for
  // even one call frame per level.
  runWithStack(std::size_t(256) << 10, [&] {
    // The result is created, read and destroyed inside the lambda, so its whole life falls on the
    // small stack.
    Result result = query->execute(context.get());
    counted = utf8(result->next(context.get())->asString(context.get()));
  });
  // The built-in rules go down through the elements and give text as it is, so the single leaf is
  // what remains to be counted.
  EXPECT_EQ(counted, "1");
}

}  // namespace
}  // namespace vt
