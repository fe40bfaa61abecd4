// Global variables: typing once in dependency order, cycles, lazy
// evaluation of initializers, and the values an application supplies.
#include <vantor/ast/XQGlobalVariable.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/operators/Plus.hpp>

#include "functions/UserFunctionTest.hpp"

#include <string>
#include <vector>

namespace {

// Follows a global variable from its declaration through resolution, typing and binding to a read.
// A test fills the fixture's list, runs compileDeclarations(), may supply values in the dynamic
// context, runs executeGlobals() and then compiles a reference to read the items. The order
// matters: a supplied value has to be in place before the globals are executed, and a reference
// needs the declarations to be typed. An initializer runs at the first read, so its failures
// appear there, while a supplied value that does not fit fails during execution.
class XQGlobalVariableTest : public vt::UserFunctionTest {
protected:
  ASTNode* plus(ASTNode* a, ASTNode* b) { return op<Plus>({a, b}); }
  /// The items of `$name` after the globals were bound.
  Texts read(const char* name) { return eval(build.compile(build.variable(name))); }
  void supply(const char16_t* name, const Item::Ptr& value) {
    dynamic->setExternalVariable(nullptr, name, Result(value));
  }
};

TEST_F(XQGlobalVariableTest, AGlobalIsTypedAfterTheGlobalsItUses) {
  // $a comes first in the list but needs $b. Typing $a reaches $b and finishes it first, so the
  // recorded order is $b, $a.
  global("a", plus(build.variable("b"), build.integer("1")));
  global("b", build.integer("1"));
  compileDeclarations();
  ASSERT_EQ(globalsOrder.size(), 2u);
  EXPECT_EQ(globalsOrder[0], globals[1]);
  EXPECT_EQ(globalsOrder[1], globals[0]);
  // $a's type comes from its initializer, typed with $b's.
  EXPECT_EQ(typeText(globals[0]->getVariableExpr()), "xs:decimal");
  // executeGlobals() binds in list order, so the list takes over the dependency order. $b is then
  // 1 and $a is 1 + 1.
  globals = {globalsOrder.begin(), globalsOrder.end()};
  executeGlobals();
  EXPECT_EQ(read("a"), Texts{"2"});
}

TEST_F(XQGlobalVariableTest, AGlobalThatDependsOnItselfIsRefused) {
  build.at(1, 1);
  global("a", build.variable("b"));
  build.at(2, 1);
  global("b", build.variable("a"));
  const vt::RaisedError error = vt::raised([&] { compileDeclarations(); });
  EXPECT_EQ(error.type, "StaticErrorException");
  EXPECT_EQ(error.operation, "XQGlobalVariable::staticTypingOnce");
  EXPECT_EQ(error.reason, "The initializing expression for variable {}a depends on itself [err:XQST0054]");
  EXPECT_EQ(error.line, 1u);
}

TEST_F(XQGlobalVariableTest, AnUpdatingInitializerIsRefused) {
  global("a", build.updating());
  EXPECT_EQ(vt::errorReason([&] { compileDeclarations(); }),
            "It is a static error for the initializing expression of a global variable to be an updating expression "
            "[err:XUST0001]");
}

TEST_F(XQGlobalVariableTest, AnInitializerIsEvaluatedOnFirstReadAndOnlyOnce) {
  int evaluations = 0;
  global("a", build.items({integer(7)}, &evaluations));
  global("unread", build.throwing());
  compileDeclarations();
  // A value the application supplies for an ordinary variable is ignored.
  supply(u"a", integer(1));
  executeGlobals();
  // Binding evaluates nothing, which is also why the throwing initializer of $unread does no harm.
  EXPECT_EQ(evaluations, 0);
  ASTNode* twice = build.compile(build.sequence({build.variable("a"), build.variable("a")}));
  EXPECT_EQ(eval(twice), (Texts{"7", "7"}));
  // The second reference reuses the stored value, so the counter stays at 1.
  EXPECT_EQ(evaluations, 1);
}

TEST_F(XQGlobalVariableTest, AnInitializerOfTheWrongTypeFailsWhenRead) {
  global("a", build.items({str(u"x")}), integerType());
  compileDeclarations();
  // The string passes typing and binding without an error; the declared type is checked when the
  // items are read.
  executeGlobals();
  EXPECT_EQ(vt::errorCode([&] { read("a"); }), "XPTY0004");
}

// External variables and stylesheet parameters: what is supplied, the
// declared type, and what the variable then holds.
struct SuppliedCase {
  const char* name;
  bool isParam;
  bool typed;            // declared xs:integer
  bool withDefault;      // a default value of 9
  const char* supplied;  // "untyped:5", "string:5", "empty" or null for none
  const char* expected;  // the variable's items as text, or "error: <reason>"
};
// An external variable is only checked, so untyped 5 is refused for xs:integer, while a stylesheet
// parameter converts it. A supplied value wins over a parameter's default.
const SuppliedCase suppliedCases[] = {
    {"external-untyped", false, false, false, "string:5", "5"},
    {"external-checked", false, true, false, "untyped:5",
     "error: The value for the global variable v does not match the declared type: "},
    {"external-string", false, true, false, "string:5",
     "error: The value for the global variable v does not match the declared type: "},
    {"external-missing", false, false, false, nullptr,
     "error: A value for the external variable v has not been provided [err:XPDY0002]"},
    {"external-empty-is-supplied", false, false, false, "empty", ""},
    {"parameter-converted", true, true, false, "untyped:5", "integer:5"},
    {"parameter-default", true, false, true, nullptr, "9"},
    {"parameter-supplied-over-default", true, false, true, "string:5", "5"},
    {"parameter-required", true, false, false, nullptr,
     "error: A value for the external variable v has not been provided [err:XPDY0002]"},
};

TEST_F(XQGlobalVariableTest, SuppliedValuesAreCheckedOrConverted) {
  for (const SuppliedCase& c : suppliedCases) {
    SCOPED_TRACE(c.name);
    globals.clear();
    // A fresh context drops the value of the previous case. Otherwise external-missing would still
    // find the string supplied for external-string.
    dynamic.reset(context.createDynamicContext(XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager));
    XQGlobalVariable* v =
        global("v", c.withDefault ? build.integer("9") : nullptr, c.typed ? integerType() : nullptr, c.isParam);
    compileDeclarations();
    if (c.supplied != nullptr) {
      const std::string supplied = c.supplied;
      // An empty result counts as supplied, so the variable holds no items and XPDY0002 is not
      // raised.
      if (supplied == "empty") dynamic->setExternalVariable(nullptr, u"v", Result());
      if (supplied == "untyped:5") supply(u"v", factory()->createUntypedAtomic(u"5", dynamic.get()));
      if (supplied == "string:5") supply(u"v", str(u"5"));
    }
    std::string outcome;
    const std::string reason = vt::errorReason([&] {
      executeGlobals();
      // A typed parameter is printed with its type, since plain text could not tell a converted 5
      // from an untyped one.
      const Texts items = c.isParam && c.typed ? evalTyped(build.compile(build.variable("v"))) : read("v");
      for (const std::string& item : items) outcome += (outcome.empty() ? "" : " ") + item;
    });
    const std::string expected = c.expected;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (expected.rfind("error: ", 0) == 0) {
      EXPECT_EQ(("error: " + reason).substr(0, expected.size()), expected);
      // errorReason() kept only the text, so the variable is executed again to get the position of
      // the error.
      const vt::RaisedError error = vt::raised([&] { v->execute(dynamic.get()); });
      EXPECT_EQ(error.line, v->getLine());
      continue;
    }
    EXPECT_EQ(reason, "");
    EXPECT_EQ(outcome, expected);
  }
}

TEST_F(XQGlobalVariableTest, TheStaticTypeComesFromTheInitializerOrTheDeclaration) {
  global("computed", build.string("x"));
  global("external", nullptr);
  global("declared", nullptr, integerType());
  compileDeclarations();
  EXPECT_EQ(typeText(build.compile(build.variable("computed"))), "xs:string");
  EXPECT_EQ(typeText(build.compile(build.variable("external"))), "item()*");
  // The static type of a declared xs:integer prints as xs:decimal. With neither a type nor an
  // initializer, as for $external, it is item()*.
  EXPECT_EQ(typeText(build.compile(build.variable("declared"))), "xs:decimal");
}

}  // namespace
