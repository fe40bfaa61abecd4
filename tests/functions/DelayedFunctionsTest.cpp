// Functions written in XQuery and compiled on first use: the import of the
// built-in modules, compiling once, errors of a declaration text and their
// repetition, UTF-8 and UTF-16 texts.
#include <vantor/functions/DelayedFuncFactory.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/functions/DelayedModule.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/simple-api/ModuleCache.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>

#include "functions/QueryTest.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vt {
namespace {

// Target namespace of the test module, and the one its prefix `d` is bound to.
const XMLCh moduleURI[] = u"urn:delayed";

/// The definitions of `module` named `name` with `arity` parameters.
std::size_t compiledCount(const XQQuery* module, const char* name, std::size_t arity) {
  std::size_t count = 0;
  for (const XQUserFunction* function : module->getFunctions())
    count += utf8(function->getName()) == name && function->getMinArgs() == arity;
  return count;
}

// Gives the tests a way behind the query, to the modules in its cache and to the factories
// registered there, so that they can see what has been compiled and not only what a query returns.
class DelayedFunctions : public QueryTest {
protected:
  /// A library module of `urn:delayed` in the cache of `query`, holding no
  /// function yet, imported by `query`.
  XQQuery* addModule(XQQuery* query) {
    DynamicContext* context = static_cast<DynamicContext*>(
        query->getStaticContext()->createModuleContext(XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager));
    // The declaration texts write their names as d:name, so the prefix has to be known in the
    // module's own context.
    context->setNamespaceBinding(u"d", moduleURI);
    // The module owns its context but shares the module cache of the query.
    XQQuery* module = new XQQuery(context, /*contextOwned=*/true, query->getModuleCache());
    module->setIsLibraryModule(true);
    module->setModuleTargetNamespace(moduleURI);
    module->setFile(u"delayed.xq");
    // The module is given its namespace before it enters the cache, where modules are looked up by
    // namespace.
    query->getModuleCache()->put(module);
    query->importModule(module);
    return module;
  }

  /// The factory of `name` that `module` registered.
  static DelayedFuncFactory* factory(const XQQuery* module, const char* name) {
    // Compares the local name only and returns the first hit; the tests register each name once
    // per module. Null means that no such factory exists.
    for (DelayedFuncFactory* f : module->getDelayedFunctions()) {
      if (utf8(f->getName()) == name) return f;
    }
    return nullptr;
  }

  // Null when the cache holds no module of that namespace, so callers assert on the result before
  // using it.
  static XQQuery* builtIn(const XQQuery* query, const XMLCh* uri) {
    return query->getModuleCache()->getByNamespace(uri);
  }
};

// Three calls of sum must leave a single definition of sum#1, and a function is compiled only when
// something reaches it. The evaluation passes are skipped so that the definitions are still there
// to be counted.
TEST_F(DelayedFunctions, AFunctionIsCompiledOnceForAllItsCalls) {
  // Partial evaluation would inline the bodies and drop the definitions it inlined.
  std::unique_ptr<XQQuery> query(Vantor::parse(u"sum((1, 2)), sum(1 to 3), sum((4, 5)), 1 to 2",
                                               Vantor::createContext(), nullptr, Vantor::PARSE_SKIP_EVALUATION_PASSES));
  const XQQuery* fn = builtIn(query.get(), XQFunction::XMLChFunctionURI);
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(compiledCount(fn, "sum", 1), 1u);
  // sum#1 calls sum#2, which sums natively.
  EXPECT_EQ(compiledCount(fn, "sum", 2), 1u);
  // Nothing the query does not reach is parsed.
  EXPECT_EQ(compiledCount(fn, "numeric-sum", 2), 0u);
  EXPECT_EQ(compiledCount(fn, "reverse", 1), 0u);
  // The range operator is a function of the core module too. It is used twice in the query, in
  // `sum(1 to 3)` and `1 to 2`, and compiled once.
  EXPECT_EQ(compiledCount(builtIn(query.get(), BuiltInModules::core->uri), "to", 2), 1u);
  EXPECT_EQ(run(*query), (Texts{"3", "6", "9", "1", "2"}));
}

// The factory starts without a function, makes one on the first compile() and returns the same
// pointer on the second. The module's list shows that no second definition was added on the side.
TEST_F(DelayedFunctions, ACompiledFunctionMakesCallsWithoutParsingAgain) {
  std::unique_ptr<XQQuery> query = compile(u"1");
  XQQuery* module = addModule(query.get());
  // Registering only stores the text; nothing is parsed until compile() is called.
  module->addDelayedFunction(moduleURI, u"twice", 1, "declare function d:twice($x) { $x * 2 }", false, 1, 1);
  const DelayedFuncFactory* twice = factory(module, "twice");
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(twice->getFunction(), nullptr);
  XQUserFunction* first = twice->compile(query->getStaticContext()->getMemoryManager());
  EXPECT_EQ(twice->compile(query->getStaticContext()->getMemoryManager()), first);
  EXPECT_EQ(module->getFunctions().size(), 1u);
}

TEST_F(DelayedFunctions, UTF8AndUTF16TextsMakeTheSameFunction) {
  // The query is created empty, so that the module can be imported before the text that calls its
  // functions is parsed.
  std::unique_ptr<XQQuery> query(new XQQuery(Vantor::createContext(), /*contextOwned=*/true, nullptr));
  XQQuery* module = addModule(query.get());
  // The bytes are the UTF-8 form of the three characters that the wide text holds directly. They
  // take 2, 3 and 4 bytes, and the last needs two UTF-16 units, so the expected length 3 shows
  // that characters are counted and not bytes or units.
  module->addDelayedFunction(moduleURI, u"narrow", 0,
                             "declare function d:narrow() { \"\xC3\xA9\xE2\x82\xAC\xF0\x90\x80\x80\" }", false, 1, 1);
  module->addDelayedFunction(moduleURI, u"wide", 0, u"declare function d:wide() { \"é€𐀀\" }", false, 1, 1);
  // Passing the existing query as the last argument parses the text into it, with the imported
  // module already in place.
  Vantor::parse(u"declare namespace d = 'urn:delayed'; d:narrow() eq d:wide(), string-length(d:narrow())",
                query->getStaticContext(), nullptr, 0, XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager,
                query.get());
  EXPECT_EQ(run(*query), (Texts{"true", "3"}));
}

// A declaration that cannot be compiled and the error code it should give. The arity has to fit
// the declared parameters, so that the text fails for the intended reason.
struct BrokenText {
  const XMLCh* name;
  std::size_t arity;
  const char* text;
  const char* code;
};

// Parsing fails; the signature fails in the first stage; the body fails in the resolution pass.
const BrokenText brokenTexts[] = {
    {u"syntax", 0, "declare function d:syntax() {\n  1 +\n}", "XPST0003"},
    {u"type", 1, "declare function d:type($x as xs:nosuch) { $x }", "XPST0051"},
    {u"body", 0, "declare function d:body() {\n  d:nothing()\n}", "XPST0017"},
};

// After a failure the factory must hold no function and the module no definition, otherwise a
// later call could pick up one that is half built. The second attempt has to report the same
// reason and line as the first, so the failure may not change the stored text or its position.
TEST_F(DelayedFunctions, AFailedCompilationLeavesNothingAndFailsAgainAlike) {
  for (const BrokenText& broken : brokenTexts) {
    SCOPED_TRACE(utf8(broken.name));
    // A new query and module for each text, so one failure cannot influence the next case.
    std::unique_ptr<XQQuery> query = compile(u"1");
    XQQuery* module = addModule(query.get());
    module->addDelayedFunction(moduleURI, broken.name, broken.arity, broken.text, false, 40, 1);
    const DelayedFuncFactory* f = factory(module, utf8(broken.name).c_str());
    ASSERT_NE(f, nullptr);
    XPath2MemoryManager* mm = query->getStaticContext()->getMemoryManager();
    RaisedError errors[2];
    // Two attempts with the same factory; the state is checked after each of them.
    for (RaisedError& error : errors) {
      error = raised([&] { f->compile(mm); });
      EXPECT_TRUE(error.raised);
      EXPECT_EQ(f->getFunction(), nullptr);
      EXPECT_TRUE(module->getFunctions().empty());
    }
    EXPECT_EQ(errors[0].code, broken.code);
    EXPECT_EQ(errors[1].reason, errors[0].reason);
    EXPECT_EQ(errors[1].line, errors[0].line);
    // Positions are those of the module file.
    EXPECT_GE(errors[0].line, 40u);
  }
}

// The modules carry the paths of their source files, which is what an error inside a built-in
// function refers to.
TEST_F(DelayedFunctions, TheBuiltInModulesAreLocatedInTheirSourceFiles) {
  std::unique_ptr<XQQuery> query = compile(u"1");
  XQQuery* fn = builtIn(query.get(), XQFunction::XMLChFunctionURI);
  XQQuery* core = builtIn(query.get(), BuiltInModules::core->uri);
  ASSERT_NE(fn, nullptr);
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(utf8(fn->getFile()), "src/functions/modules/FnModule.xq");
  EXPECT_EQ(utf8(core->getFile()), "src/functions/modules/CoreModule.xq");
  EXPECT_TRUE(fn->getIsLibraryModule());
  // Each imports the other.
  EXPECT_EQ(fn->getImportedModules(), XQQuery::Modules{core});
  EXPECT_EQ(core->getImportedModules(), XQQuery::Modules{fn});
}

// sum, string-join and the range operator are written in XQuery, so without the modules their
// names resolve to nothing and give XPST0017. That `1 to 2` fails shows that the operator depends
// on the core module as well.
TEST_F(DelayedFunctions, WithoutTheBuiltInModulesTheirFunctionsAreUnknown) {
  for (const char16_t* text : {u"sum((1, 2))", u"string-join(('a'), '')", u"1 to 2"}) {
    SCOPED_TRACE(utf8(text));
    EXPECT_EQ(errorCode([&] { Vantor::parse(text, nullptr, nullptr, Vantor::PARSE_SKIP_BUILTIN_MODULES); }),
              "XPST0017");
  }
  // count is implemented natively and works without the modules, so the flag removes only the
  // functions written in XQuery.
  AutoDelete<XQQuery> native(Vantor::parse(u"count((1, 2))", nullptr, nullptr, Vantor::PARSE_SKIP_BUILTIN_MODULES));
  EXPECT_EQ(run(*native.get()), (Texts{"2"}));
}

// compile() has already imported the built-in modules, so the sizes are taken with them included.
// Importing again must find them in place and add neither a cache entry nor a second import.
TEST_F(DelayedFunctions, ImportingAgainBuildsNothingNew) {
  std::unique_ptr<XQQuery> query = compile(u"1");
  const std::size_t modules = query->getModuleCache()->getModules().size();
  const std::size_t imported = query->getImportedModules().size();
  BuiltInModules::fn->importModuleInto(query.get());
  BuiltInModules::core->importModuleInto(query.get());
  EXPECT_EQ(query->getModuleCache()->getModules().size(), modules);
  EXPECT_EQ(query->getImportedModules().size(), imported);
}

TEST_F(DelayedFunctions, ATableOfOnlyTheTerminatorMakesAModuleWithoutFunctions) {
  // A null name ends the table, so a table of this one entry defines no function.
  static const DelayedModule::FuncDef none[] = {{nullptr, 0, false, 0, 0, nullptr}};
  static const DelayedModule empty = {u"empty.xq", u"e", u"urn:empty", none};
  std::unique_ptr<XQQuery> query = compile(u"1");
  empty.importModuleInto(query.get());
  const XQQuery* module = query->getModuleCache()->getByNamespace(u"urn:empty");
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(module->getIsLibraryModule());
  EXPECT_TRUE(module->getDelayedFunctions().empty());
  // The new module is appended behind those already imported by compile().
  EXPECT_EQ(query->getImportedModules().back(), module);
}

// One query over a long sequence with its expected result; the items of the result are joined by
// spaces. The name becomes part of the test's name.
struct LongCase {
  const char* name;
  const char16_t* query;
  // Most values follow by arithmetic: 1 to 100000 sums to 100000 * 100001 / 2 = 5000050000. The
  // joined numbers have 9 + 180 + 2700 + 36000 + 450000 + 6 = 488895 digits, and 6666 of the
  // numbers up to 20000 are divisible by 3.
  const char* result;
  bool level3 = false;  // needs the 3.0 level of the language
};

// One level of nesting per item would need far more than the stack given
// below: a function call nests about 2 KB in the sanitizer build.
const LongCase longCases[] = {
    {"Reverse", u"count(reverse(1 to 100000))", "100000"},
    {"Sum", u"sum(1 to 100000)", "5000050000"},
    {"StringJoin", u"string-length(string-join(for $i in 1 to 100000 return string($i), ''))", "488895"},
    {"MaxAndMin", u"max(1 to 20000), min(reverse(1 to 20000))", "20000 1"},
    {"Subsequence", u"count(subsequence(1 to 20000, 10, 19000))", "19000"},
    {"InsertAndRemove", u"count(insert-before(1 to 20000, 5000, 0)), count(remove(1 to 20000, 7))", "20001 19999"},
    {"IndexOf", u"count(index-of(for $i in 1 to 20000 return $i mod 3, 0))", "6666"},
    {"DeepEqual", u"deep-equal((1 to 100000), (1 to 100000)), deep-equal(1 to 20000, (1 to 19999, 0))", "true false"},
    {"Folds",
     u"fold-left(function($sum, $item) { $sum + $item }, 0, 1 to 100000), "
     u"fold-right(function($item, $sum) { $sum + $item }, 0, 1 to 100000)",
     "5000050000 5000050000", true},
    {"FoldOfSequences", u"count(fold-left(function($kept, $item) { ($item, $kept) }, (), 1 to 3000))", "3000", true},
    {"MapAndFilter",
     u"count(map(function($item) { $item + 1 }, 1 to 100000)), "
     u"count(filter(function($item) { $item mod 2 eq 0 }, 1 to 100000)), "
     u"count(map-pairs(function($a, $b) { $a + $b }, 1 to 100000, 1 to 100000))",
     "100000 50000 100000", true},
};

// Combines the fixture's query helpers with one LongCase per test, so each sequence function
// passes or fails by itself.
class LongSequences : public DelayedFunctions, public ::testing::WithParamInterface<LongCase> {};

TEST_P(LongSequences, NeedNoDeeperStack) {
  const LongCase& c = GetParam();
  std::string result;
  // The stack is 4 MiB. At about 2 KB per nested call that allows some 2000 levels, far fewer than
  // the 3000 to 100000 items of the cases, so a function that recursed once per item would
  // overflow it.
  runWithStack(std::size_t(4) << 20, [&] {
    // An exception is turned into text inside the callback, so it does not have to pass through
    // runWithStack() and shows up as a mismatch in the comparison below.
    try {
      // Cases that use function items need a context of the 3.0 level; the others go through
      // eval(). The temporary query lives until the end of the full expression, so it is still
      // there while run() collects the texts.
      const Texts texts = c.level3 ? run(*std::unique_ptr<XQQuery>(
                                         Vantor::parse(c.query, Vantor::createContext(static_cast<Vantor::Language>(
                                                                    Vantor::LANG_XQUERY | Vantor::LANG_LEVEL_3)))))
                                   : eval(c.query);
      for (const std::string& text : texts) result += (result.empty() ? "" : " ") + text;
    } catch (const XQException& e) {
      result = "error: " + utf8(e.getReason());
    }
  });
  EXPECT_EQ(result, c.result);
}

// The names in the table consist of letters only, because GoogleTest accepts no spaces or
// punctuation in a parameterised test's name and requires the names to be unique.
INSTANTIATE_TEST_SUITE_P(DelayedFunctions, LongSequences, ::testing::ValuesIn(longCases),
                         [](const ::testing::TestParamInfo<LongCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt
