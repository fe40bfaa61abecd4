// User-defined functions and their calls: declaration checks, calls through
// the function table, lazy arguments, recursion, external functions,
// updating rules, template modes and copies.
#include <vantor/functions/XQUserFunction.hpp>

#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/functions/ExternalFunction.hpp>
#include <vantor/operators/Equals.hpp>
#include <vantor/operators/Minus.hpp>
#include <vantor/operators/Plus.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/update/PendingUpdateList.hpp>

#include "functions/UserFunctionTest.hpp"
#include "support/TestConfiguration.hpp"
#include "support/TestSupport.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace {

// Takes user-defined functions and templates from declaration to call. A test adds declarations to
// the fixture's list, compileDeclarations() resolves, registers and types them, and calls are then
// compiled against the function table and evaluated. Bodies are resolved in a second stage, after
// the listed functions are registered, so a body may call itself or a function declared later.
// Calls share the definition's signature, and arguments are evaluated when the body reads them.
// Tests of declaration checks run the first stage alone, and a second fixture builds templates and
// their modes by hand.
class XQUserFunctionTest : public vt::UserFunctionTest {
protected:
  ASTNode* plus(ASTNode* a, ASTNode* b) { return op<Plus>({a, b}); }
  ASTNode* minus(ASTNode* a, ASTNode* b) { return op<Minus>({a, b}); }
  ASTNode* eq(ASTNode* a, ASTNode* b) { return op<Equals>({a, b}); }

  /// local:count-down($n): 0 when $n is 0, else 1 + local:count-down($n - 1).
  void declareCountDown() {
    // The recursive call is an operand of the addition, so each level stays on the stack until the
    // inner one returns. For 2 the result is (0 + 1) + 1, so it always equals the depth.
    declare("local:count-down", {{"n", integerType()}},
            build.conditional(eq(build.variable("n"), build.integer("0")), build.integer("0"),
                              plus(build.call("local:count-down", {minus(build.variable("n"), build.integer("1"))}),
                                   build.integer("1"))));
  }
  // Gives the result as text, or the reason after "error: " when the call raises. The function
  // must have been declared and compiled before.
  std::string countDown(int depth) {
    return outcome(build.call("local:count-down", {build.integer(std::to_string(depth).c_str())}), false);
  }
};

TEST_F(XQUserFunctionTest, ADeclaredFunctionIsCalledThroughTheFunctionTable) {
  XQUserFunction* f = declare("local:f", {{"x", integerType()}}, plus(build.variable("x"), build.integer("1")));
  compileDeclarations();
  // Compiled after the declarations, since the name is found in the table that they filled.
  ASTNode* call = build.compile(build.call("local:f", {build.integer("2")}));
  ASSERT_EQ(call->getType(), ASTNode::USER_FUNCTION);
  const XQUserFunctionInstance* instance = astCast<XQUserFunctionInstance>(call);
  EXPECT_EQ(instance->getFunction(), f);
  // The same object, not a copy: the call reads the signature of its definition.
  EXPECT_EQ(instance->getSignature(), f->getSignature());
  EXPECT_EQ(vt::utf8(instance->getFunctionURI()), "http://www.w3.org/2005/xquery-local-functions");
  EXPECT_EQ(eval(call), Texts{"3"});
  // The argument goes through the parameter's conversion: a string is refused when read.
  EXPECT_EQ(vt::errorCode([&] { eval(build.compile(build.call("local:f", {build.string("2")}))); }), "XPTY0004");
}

TEST_F(XQUserFunctionTest, MutuallyRecursiveFunctionsTypeAndRun) {
  // The body names local:odd before it is declared, which works because both are registered before
  // either body is resolved.
  declare("local:even", {{"n", integerType()}},
          build.conditional(eq(build.variable("n"), build.integer("0")), build.boolean(true),
                            build.call("local:odd", {minus(build.variable("n"), build.integer("1"))})));
  declare("local:odd", {{"n", integerType()}},
          build.conditional(eq(build.variable("n"), build.integer("0")), build.boolean(false),
                            build.call("local:even", {minus(build.variable("n"), build.integer("1"))})));
  compileDeclarations();
  // Neither function calls itself directly, so the flag also covers a cycle through another
  // function.
  EXPECT_TRUE(functions[0]->isRecursive());
  EXPECT_TRUE(functions[1]->isRecursive());
  // The count reaches 0 after 10 steps, back in local:even, which answers true. From local:odd, 7
  // steps end in local:even and 4 steps in local:odd, hence true and false.
  EXPECT_EQ(outcome(build.call("local:even", {build.integer("10")}), false), "true");
  EXPECT_EQ(outcome(build.call("local:odd", {build.integer("7")}), false), "true");
  EXPECT_EQ(outcome(build.call("local:odd", {build.integer("4")}), false), "false");
}

TEST_F(XQUserFunctionTest, ArgumentsAreEvaluatedOnlyWhenAndAsOftenAsNeeded) {
  // local:second($a, $b) { $b, $b }
  declare("local:second", {{"a", nullptr}, {"b", nullptr}}, build.sequence({build.variable("b"), build.variable("b")}));
  compileDeclarations();
  const VectorOfArgumentSpecs& specs = *functions[0]->getSignature()->getArgSpecs();
  // Typing the body marks the parameters it reads; $a does not occur in it.
  EXPECT_FALSE(specs[0]->isUsed());
  EXPECT_TRUE(specs[1]->isUsed());
  // Parameters are bound by the function itself, so they do not count as variables that the body
  // needs from outside.
  EXPECT_FALSE(functions[0]->getBodyStaticAnalysis().isVariableUsed());

  int firstEvaluations = 0;
  int secondEvaluations = 0;
  ASTNode* call = build.compile(build.call(
      "local:second", {build.items({integer(1)}, &firstEvaluations), build.items({integer(2)}, &secondEvaluations)}));
  EXPECT_EQ(eval(call), (Texts{"2", "2"}));
  EXPECT_EQ(firstEvaluations, 0);
  // $b is read twice but its argument is evaluated once, as the first read keeps the items for the
  // second.
  EXPECT_EQ(secondEvaluations, 1);
  // An unused argument that would raise is never evaluated.
  EXPECT_EQ(outcome(build.call("local:second", {build.throwing(), build.integer("5")}), false), "5");
}

TEST_F(XQUserFunctionTest, ReleasingACallLeavesItsDefinitionAlone) {
  declare("local:f", {{"x", integerType()}}, build.variable("x"));
  compileDeclarations();
  // If releasing a call also released the shared signature, compiling the next call would read
  // freed memory.
  build.compile(build.call("local:f", {build.integer("1")}))->release();
  // Calls share the definition's signature; the next call still reads it.
  EXPECT_EQ(outcome(build.call("local:f", {build.integer("2")}), false), "2");
}

TEST_F(XQUserFunctionTest, AResultReadAfterTheCallStillSeesItsParameters) {
  declare("local:twice", {{"x", nullptr}}, build.sequence({build.variable("x"), build.variable("x")}));
  compileDeclarations();
  ASTNode* call = build.compile(build.call("local:twice", {build.string("a")}));
  // Items are pulled only in the loop below, after createResult() has returned, so the result
  // itself has to keep the parameter bindings alive.
  Result result = call->createResult(dynamic.get(), 0);
  // Another binding of the same name in the caller's store is not seen.
  dynamic->setExternalVariable(nullptr, u"x", Result(str(u"other")));
  std::vector<std::string> read;
  // A null item marks the end of the result.
  for (Item::Ptr item = result->next(dynamic.get()); item.notNull(); item = result->next(dynamic.get()))
    read.push_back(vt::utf8(item->asString(dynamic.get())));
  EXPECT_EQ(read, (Texts{"a", "a"}));
}

// Each level of this recursion takes about 2.2 KB of stack in the sanitizer
// build and about 720 bytes optimised, so the 8 MB of a default thread hold
// about 3,500 levels or about 10,900; the engine sets no limit of its own.
TEST_F(XQUserFunctionTest, RecursionTenThousandDeepRunsOnAStackThatHoldsIt) {
  declareCountDown();
  compileDeclarations();
  std::string result;
  // This is 128 MiB. At the larger figure given above, 10,000 levels take about 22 MB, so the
  // stack holds them. The cast comes before the shift so that the shift is done in std::size_t.
  vt::runWithStack(std::size_t(128) << 20, [&] { result = countDown(10000); });
  EXPECT_EQ(result, "10000");
}

// The depth at which the thread's stack would give out is found by the
// call's stack check, which raises instead.
TEST_F(XQUserFunctionTest, RecursionTooDeepForTheStackRaisesInsteadOfCrashing) {
  declareCountDown();
  compileDeclarations();
  std::string result;
  // Even at 720 bytes a level, a million levels would need about 720 MB, far more than these 8
  // MiB, so the stack check has to stop the recursion.
  vt::runWithStack(std::size_t(8) << 20, [&] { result = countDown(1000000); });
  EXPECT_EQ(result, "error: Function calls are nested too deeply for the stack of this thread [err:VANTOR]");
}

// Declarations and their location: the table gives the name, the default
// function namespace when it matters, and the code or null for success.
struct NamespaceCase {
  const char* qname;
  // Null leaves the fixture's default, the fn namespace, in force.
  const char16_t* defaultFunctionNamespace;
  bool delayed;
  const char* code;
};
// fn:f is refused unless the function is marked as delayed. An unprefixed f falls into fn by
// default and is refused too, but passes once the default is urn:mine. An unknown prefix fails
// with its own code, as no namespace can be compared.
const NamespaceCase namespaceCases[] = {
    {"fn:f", nullptr, false, "XQST0045"},  {"f", nullptr, false, "XQST0045"},
    {"xml:f", nullptr, false, "XQST0045"}, {"xs:f", nullptr, false, "XQST0045"},
    {"fn:f", nullptr, true, nullptr},      {"f", u"", false, "XQST0060"},
    {"f", u"urn:mine", false, nullptr},    {"undeclared:f", nullptr, false, "XPST0081"},
};

TEST_F(XQUserFunctionTest, DeclarationNamespacesAreChecked) {
  context.setNamespaceBinding(u"xs", u"http://www.w3.org/2001/XMLSchema");
  unsigned int line = 1;
  for (const NamespaceCase& c : namespaceCases) {
    SCOPED_TRACE(c.qname);
    if (c.defaultFunctionNamespace != nullptr) context.setDefaultFuncNS(c.defaultFunctionNamespace);
    // The line starts at 2 and grows with each case, so an error that carried another
    // declaration's position would be noticed.
    build.at(++line, 9);
    XQUserFunction* f = declare(c.qname, {}, build.integer("1"));
    f->setDelayed(c.delayed);
    // Stage 1 runs here without a call of resolveName() before it, so it has to resolve the name
    // itself.
    const vt::RaisedError error = vt::raised([&] { f->staticResolutionStage1(&context); });
    // Put back right away, because an accepted case leaves the loop body early and the next case
    // may rely on the default.
    context.setDefaultFuncNS(XQFunction::XMLChFunctionURI);
    if (c.code == nullptr) {
      EXPECT_FALSE(error.raised) << error.reason;
      continue;
    }
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.line, line);
    EXPECT_EQ(error.column, 9u);
  }
  const vt::RaisedError reserved =
      vt::raised([&] { declare("fn:g", {}, build.integer("1"))->staticResolutionStage1(&context); });
  EXPECT_EQ(reserved.type, "FunctionException");
  EXPECT_EQ(reserved.operation, "XQUserFunction::staticResolutionStage1");
  EXPECT_EQ(reserved.reason,
            "A user defined function must not be in the namespaces xml, xsd, xsi, fn or xdt [err:XQST0045]");
}

/// Records the arguments it was given and answers their count; updating
/// calls delete nothing.
class CountingExternal : public ExternalFunction {
public:
  CountingExternal(unsigned int arity, XPath2MemoryManager* mm) : ExternalFunction(u"urn:host", u"ext", arity, mm) {}
  Result execute(const Arguments* args, DynamicContext* context) const override {
    Sequence seen(context->getMemoryManager());
    // The loop goes one index past the arity: with two parameters it reads 0, 1 and 2, so the
    // answer has three lengths.
    for (std::size_t i = 0; i <= getNumberOfArguments(); ++i) {
      // Reads the argument to its end, since a lazy result has no length until its items are
      // there.
      const Sequence argument = args->getArgument(i, context)->toSequence(context);
      seen.addItem(context->getItemFactory()->createInteger(static_cast<int>(argument.getLength()), context));
    }
    return Result(seen);
  }
  // Mutable because executeUpdate() is const and still has to count.
  mutable int updates = 0;
  PendingUpdateList executeUpdate(const Arguments*, DynamicContext*) const override {
    ++updates;
    return PendingUpdateList();
  }
};

TEST_F(XQUserFunctionTest, AnUnboundExternalFunctionNamesItsArity) {
  context.setNamespaceBinding(u"h", u"urn:host");
  declare("h:ext", {{"a", nullptr}, {"b", nullptr}}, nullptr);
  // The null body makes the declaration external. Resolution looks for an implementation with this
  // name and arity, so the failure comes before any typing.
  const vt::RaisedError error = vt::raised([&] { resolveDeclarations(); });
  EXPECT_EQ(error.type, "FunctionException");
  EXPECT_EQ(error.reason,
            "External function '{urn:host}ext' with 2 argument(s) has not been bound to an implementation");
}

TEST_F(XQUserFunctionTest, AnExternalFunctionReadsItsArgumentsThroughTheCall) {
  context.setNamespaceBinding(u"h", u"urn:host");
  CountingExternal host(2, build.mm());
  // Must be registered before the declarations are compiled, because resolving an external
  // declaration without an implementation raises.
  context.addExternalFunction(&host);
  declare("h:ext", {{"a", nullptr}, {"b", nullptr}}, nullptr, anyItems());
  compileDeclarations();
  // Resolved but not yet typed, so the tree can be inspected with the check still around the call.
  ASTNode* resolved =
      build.resolve(build.call("h:ext", {build.sequence(), build.sequence({build.integer("1"), build.integer("2")})}));
  // The declared return type is checked once, around the call.
  const XQTreatAs* check = astCast<XQTreatAs>(resolved);
  const XQUserFunctionInstance* call = astCast<XQUserFunctionInstance>(check->getExpression());
  // The flag is off because the surrounding node already does the check; with it on, the result
  // would be checked twice.
  EXPECT_FALSE(call->getAddReturnCheck());
  ASTNode* typed = build.type(resolved);
  // The arguments are constants, yet the call must not be evaluated at compile time, as the host's
  // code has to run when the query does.
  EXPECT_TRUE(typed->getStaticAnalysis().isNoFoldingForced());
  // Past the arity the host reads an empty argument.
  EXPECT_EQ(eval(typed), (Texts{"0", "2", "0"}));
}

TEST_F(XQUserFunctionTest, ACallOfAnUpdatingExternalFunctionIsUpdating) {
  context.setNamespaceBinding(u"h", u"urn:host");
  CountingExternal host(0, build.mm());
  context.addExternalFunction(&host);
  XQUserFunction* f = declare("h:ext", {}, nullptr);
  // Set before compileDeclarations(), because typing compares this option with the body.
  f->getSignature()->setUpdating(FunctionSignature::OPTION_TRUE);
  compileDeclarations();
  ASTNode* call = build.compile(build.call("h:ext"));
  EXPECT_TRUE(call->getStaticAnalysis().isUpdating());
  // An updating call is run through createUpdateList(), which leads to the host's executeUpdate()
  // and not to execute().
  call->createUpdateList(dynamic.get());
  EXPECT_EQ(host.updates, 1);
}

TEST_F(XQUserFunctionTest, UpdatingRulesOfDeclarationsAndArguments) {
  struct Case {
    const char* name;
    bool updatingOption;
    bool withReturnType;
    bool updatingBody;
    const char* reason;  // null: accepted
  };
  // local:a differs from the accepted local:d only in its return type. In local:b the option is
  // set but the body is a plain 1; in local:c the body updates without the option.
  const Case cases[] = {
      {"local:a", true, true, true,
       "It is a static error for an updating function to declare a return type [err:XUST0028]"},
      {"local:b", true, false, false,
       "It is a static error for the body expression of a user defined updating function not to be an updating "
       "expression [err:XUST0002]"},
      {"local:c", false, false, true,
       "It is a static error for the body expression of a user defined function to be an updating expression "
       "[err:XUST0001]"},
      {"local:d", true, false, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the function of the previous case. It would otherwise be resolved and typed again, and
    // its error would hide the one expected here.
    functions.clear();
    XQUserFunction* f =
        declare(c.name, {}, c.updatingBody ? static_cast<ASTNode*>(build.updating()) : build.integer("1"),
                c.withReturnType ? anyItems() : nullptr);
    if (c.updatingOption) f->getSignature()->setUpdating(FunctionSignature::OPTION_TRUE);
    const std::string reason = vt::errorReason([&] { compileDeclarations(); });
    EXPECT_EQ(reason, c.reason != nullptr ? c.reason : "");
  }
  // local:d is updating; its calls are too, and an updating argument is refused.
  EXPECT_TRUE(build.compile(build.call("local:d"))->getStaticAnalysis().isUpdating());
  // Keeps local:d from being resolved and registered a second time. It stays in the context's
  // function table.
  functions.clear();
  declare("local:e", {{"x", nullptr}}, build.variable("x"));
  compileDeclarations();
  EXPECT_EQ(vt::errorReason([&] { build.compile(build.call("local:e", {build.updating()})); }),
            "It is a static error for the argument expression of a function call expression to be an updating "
            "expression [err:XUST0001]");
}

// The module's context owns its cache: the caller's context must neither
// keep it after the call nor delete it (the sanitizer run would see the
// fixture's context free a cache on this test's stack).
TEST_F(XQUserFunctionTest, AModuleFunctionsBodyIsCreatedUnderTheModulesDocumentCache) {
  vt::TestDocumentCache moduleCache;
  DocumentCache* seen = nullptr;
  // The body looks at the cache when it is evaluated, so seen holds the one in force inside the
  // function and not the one at declaration.
  auto body = [&](DynamicContext* c) -> Result {
    seen = c->getDocumentCache();
    return Result(str(u"made"));
  };
  declare("local:imported", {}, build.expression(body))->setModuleDocumentCache(&moduleCache);
  declare("local:failing", {}, build.throwing())->setModuleDocumentCache(&moduleCache);
  declare("local:own", {}, build.expression(body));
  compileDeclarations();
  // Taken before the first call, as the value that must be back in place after each one.
  DocumentCache* callers = dynamic->getDocumentCache();

  EXPECT_EQ(eval(build.compile(build.call("local:imported"))), (Texts{"made"}));
  EXPECT_EQ(seen, &moduleCache);
  EXPECT_EQ(dynamic->getDocumentCache(), callers);

  EXPECT_EQ(vt::errorCode([&] { eval(build.compile(build.call("local:failing"))); }), "FOER0000");
  // The body left through an exception, so the caller's cache has to be restored on that path as
  // well.
  EXPECT_EQ(dynamic->getDocumentCache(), callers);

  EXPECT_EQ(eval(build.compile(build.call("local:own"))), (Texts{"made"}));
  // seen still held the module's cache from the first call, so this also shows that the body ran
  // and found the caller's.
  EXPECT_EQ(seen, callers);
}

TEST_F(XQUserFunctionTest, AFunctionBodyHasNoContextItem) {
  declare("local:dot", {}, build.contextItem());
  // The error comes while the declaration is compiled, although nothing calls the function. A
  // context item at the place of a call could not help.
  EXPECT_EQ(vt::errorCode([&] { compileDeclarations(); }), "XPDY0002");
}

TEST_F(XQUserFunctionTest, AGlobalUsedByAFunctionThatReadsItDependsOnItself) {
  build.at(4, 1);
  global("a", build.call("local:f"));
  build.at(9, 1);
  declare("local:f", {}, build.variable("a"));
  const vt::RaisedError error = vt::raised([&] { compileDeclarations(); });
  EXPECT_EQ(error.reason, "The initializing expression for variable {}a depends on itself [err:XQST0054]");
  EXPECT_EQ(error.line, 4u);
}

// Templates: the mode checks of stage 1 and what a template mode accepts.
class TemplateModeTest : public vt::UserFunctionTest {
protected:
  using Mode = XQUserFunction::Mode;
  XQUserFunction* templateWith(const std::vector<Mode*>& modes) {
    XPath2MemoryManager* mm = build.mm();
    // The first argument is the template's name. It is null here, so such a template is known by
    // its modes alone.
    XQUserFunction* t = new (mm) XQUserFunction(nullptr, nullptr, signature({}), build.sequence(), mm);
    t->setLocationInfo(build.location());
    // The list type has no operator new that takes the memory manager, so its memory is allocated
    // first and the list is constructed in place.
    auto* list =
        new (mm->allocate(sizeof(XQUserFunction::ModeList))) XQUserFunction::ModeList(VantorAllocator<Mode*>(mm));
    list->assign(modes.begin(), modes.end());
    t->setModeList(list);
    return t;
  }
  // The line stays at 1 and only the column varies, so the column of an error tells which mode was
  // blamed.
  Mode* mode(Mode::State state, unsigned int column) {
    Mode* m = new (build.mm()) Mode(state);
    m->setLocationInfo(u"test.xq", 1, column);
    return m;
  }
  // Holds a lexical name only. Its prefix is looked up when the mode is resolved, so it must be
  // bound by then.
  Mode* named(const char* qname, unsigned int column) {
    Mode* m = new (build.mm()) Mode(build.mm()->getPooledString(qname), build.mm());
    m->setLocationInfo(u"test.xq", 1, column);
    return m;
  }
};

TEST_F(TemplateModeTest, ModesAreCheckedAtTheModeThatBreaksTheRule) {
  context.setNamespaceBinding(u"m", u"urn:modes");
  struct Case {
    std::vector<Mode*> modes;
    const char* reason;
    unsigned int column;
  };
  // A repeated mode is reported at its later place: m:a stands at 3 and 11, so the error is at 11
  // and m:b at 7 plays no part. A mode beside #all is reported at the #all.
  const std::vector<Case> cases = {
      {{}, "At least one mode must be specified for a template [err:XTSE0550]", 0},
      {{mode(Mode::MODE_DEFAULT, 3), mode(Mode::MODE_DEFAULT, 7)},
       "The mode {} has been specified more than once [err:XTSE0550]",
       7},
      {{named("m:a", 3), named("m:b", 7), named("m:a", 11)},
       "The mode {urn:modes}a has been specified more than once [err:XTSE0550]",
       11},
      {{named("m:a", 3), mode(Mode::MODE_ALL, 9)},
       "The mode #all must not be specified in addition to other modes [err:XTSE0550]",
       9},
      {{mode(Mode::MODE_ALL, 3)}, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason != nullptr ? c.reason : "accepted");
    build.at(5, 1);
    XQUserFunction* t = templateWith(c.modes);
    const vt::RaisedError error = vt::raised([&] { t->staticResolutionStage1(&context); });
    if (c.reason == nullptr) {
      EXPECT_FALSE(error.raised) << error.reason;
      // A template that passes the mode checks gets its instance in the same stage.
      EXPECT_NE(t->getTemplateInstance(), nullptr);
      continue;
    }
    EXPECT_EQ(error.reason, c.reason);
    // Without a mode there is nothing to point at, so the error falls back to the template's own
    // position, column 1. The table writes this as 0.
    EXPECT_EQ(error.column, c.column == 0 ? 1u : c.column);
  }
}

TEST_F(TemplateModeTest, ATemplateModeAcceptsTheRequestedMode) {
  context.setNamespaceBinding(u"m", u"urn:modes");
  Mode* byDefault = mode(Mode::MODE_DEFAULT, 1);
  Mode* all = mode(Mode::MODE_ALL, 1);
  Mode* a = named("m:a", 1);
  Mode* alsoA = new (build.mm()) Mode(Mode::MODE_NAMED, u"urn:modes", u"a");
  Mode* b = named("m:b", 1);
  Mode* current = mode(Mode::MODE_CURRENT, 1);
  // These two start from a prefixed name and have no namespace until they are resolved. The mode
  // built from a URI and a local name needs no such step.
  for (Mode* m : {a, b}) m->staticResolution(&context);
  // Null is a request without a mode: the default mode accepts it, a named one does not.
  EXPECT_TRUE(byDefault->equals(nullptr));
  EXPECT_FALSE(a->equals(nullptr));
  EXPECT_TRUE(all->equals(a));
  // #all serves an apply-templates without mode too.
  EXPECT_TRUE(all->equals(nullptr));
  EXPECT_TRUE(all->equals(byDefault));
  EXPECT_TRUE(a->equals(current));
  // Two separate objects are equal when their namespace and local name agree.
  EXPECT_TRUE(a->equals(alsoA));
  EXPECT_FALSE(a->equals(b));
  EXPECT_FALSE(byDefault->equals(a));
}

TEST_F(TemplateModeTest, UpdatingIsRefusedInTheWordsOfTemplates) {
  XPath2MemoryManager* mm = build.mm();
  XQUserFunction* t = new (mm)
      XQUserFunction(mm->getPooledString("local:t"), nullptr, signature({{"x", nullptr}}), build.updating(), mm);
  t->setLocationInfo(build.location());
  // Added by hand, since the fixture's declare helpers build functions and not templates.
  functions.push_back(t);
  EXPECT_EQ(vt::errorReason([&] { compileDeclarations(); }),
            "It is a static error for the body expression of a template to be an updating expression [err:XUST0001]");
  // The failed run had already resolved and registered the template, so only typing is repeated.
  // The new body goes in and the typing state is cleared first.
  t->setFunctionBody(build.variable("x"));
  t->resetStaticTypingOnce();
  typeDeclarations();
  const VectorOfASTNodes args{{build.updating()}, VantorAllocator<ASTNode*>(mm)};
  // The instance is made from the template itself and not looked up by name. Typing it is enough
  // to reach the check of its arguments.
  EXPECT_EQ(vt::errorReason([&] { build.type(t->createInstance(args, mm)); }),
            "It is a static error for the argument expression of a call template expression to be an updating "
            "expression [err:XUST0001]");
}

TEST_F(TemplateModeTest, TemplatesAreRegisteredByNameAndAsRules) {
  XPath2MemoryManager* mm = build.mm();
  // Hides the fixture's helper of the same name. It returns a template that has a name but no mode
  // list.
  const auto named = [&](const char* qname) {
    XQUserFunction* t =
        new (mm) XQUserFunction(mm->getPooledString(qname), nullptr, signature({}), build.sequence(), mm);
    t->setLocationInfo(build.location());
    // addTemplate() compares expanded names, so the prefix has to be resolved before the template
    // is added.
    t->resolveName(&context);
    return t;
  };
  XQUserFunction* first = named("local:t");
  context.addTemplate(first);
  context.addTemplate(templateWith({mode(Mode::MODE_DEFAULT, 1)}));
  context.addTemplate(templateWith({mode(Mode::MODE_DEFAULT, 1)}));
  // The named template is counted as well as the two with modes. Those two share the default mode
  // and do not clash.
  EXPECT_EQ(context.getTemplateRules().size(), 3u);
  EXPECT_EQ(context.lookUpNamedTemplate(XQUserFunction::XMLChXQueryLocalFunctionsURI, u"t"), first);
  // Only the name collides: this is a second, separate template with the same expanded name as the
  // first.
  EXPECT_EQ(vt::errorReason([&] { context.addTemplate(named("local:t")); }),
            "Multiple templates have the same expanded QName {http://www.w3.org/2005/xquery-local-functions}t "
            "[err:XTSE0660].");
}

TEST_F(XQUserFunctionTest, ACopyKeepsTheStateAndCopiesSignatureAndModes) {
  XQUserFunction* f = declare("local:f", {{"x", integerType()}}, build.variable("x"));
  compileDeclarations();
  XPath2MemoryManager* mm = build.mm();
  auto* modes = new (mm->allocate(sizeof(XQUserFunction::ModeList)))
      XQUserFunction::ModeList(VantorAllocator<XQUserFunction::Mode*>(mm));
  modes->push_back(new (mm) XQUserFunction::Mode(XQUserFunction::Mode::MODE_DEFAULT));
  f->setModeList(modes);
  XQUserFunction* copy = new (mm) XQUserFunction(f, mm);
  // Both objects point to one body, while the signature and the modes below are objects of the
  // copy's own.
  EXPECT_EQ(copy->getFunctionBody(), f->getFunctionBody());
  EXPECT_NE(copy->getSignature(), f->getSignature());
  EXPECT_EQ(copy->getSignature()->getNumArgs(), 1u);
  EXPECT_EQ(vt::utf8(copy->getURINameHash()), vt::utf8(f->getURINameHash()));
  // The copy takes over the finished typing state, so it does not start again as an untyped
  // function.
  EXPECT_EQ(copy->getTypingState(), XQUserFunction::TYPING_DONE);
  // Stops the test here, because the next lines would read through a null list.
  ASSERT_NE(copy->getModeList(), nullptr);
  EXPECT_NE(copy->getModeList()->front(), modes->front());
  EXPECT_EQ(copy->getModeList()->front()->getState(), XQUserFunction::Mode::MODE_DEFAULT);
  EXPECT_EQ(copy->getLine(), f->getLine());
  copy->releaseImpl();
}

}  // namespace
