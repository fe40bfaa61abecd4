// The built-in call node and calls by name: signature fitting, argument
// conversion, analysis merge, numeric functions, XPST0017 and the order in
// which function names resolve.
#include <vantor/functions/XQFunction.hpp>

#include <vantor/ast/XQCastAs.hpp>
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/context/ExternalFunctionResolver.hpp>
#include <vantor/functions/ExternalFunction.hpp>
#include <vantor/functions/FuncFactoryTemplate.hpp>
#include <vantor/functions/FunctionLookup.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/NumericFunction.hpp>
#include <vantor/functions/string/FunctionConcat.hpp>
#include <vantor/functions/string/FunctionStringLength.hpp>
#include <vantor/functions/string/FunctionSubstring.hpp>
#include <vantor/schema/SequenceType.hpp>

#include "functions/FunctionTest.hpp"

#include <xercesc/framework/XMLBuffer.hpp>

#include <string>
#include <vector>

namespace {

// Calls written by name are turned into built-in function nodes here, and the results are compared
// as signature text, node class, static type or items. A test builds the call, resolves it against
// the fixture's static context, types it and then evaluates it, either step by step or through a
// helper that runs the whole path. Failures are captured as a record of code, reason, operation
// and position. The small classes further down supply a numeric function, a host's call node and
// external functions, so a test can tell which lookup answered. Names are looked up at resolution,
// so namespace bindings must be in place before that step.
const char fnURI[] = "http://www.w3.org/2005/xpath-functions";

// Prints the whole signature into a Xerces buffer and converts it to UTF-8, so names, types and
// return type can be compared as one string. The call must already have a signature, since the
// pointer is used unchecked.
std::string signatureText(const XQFunction* call) {
  XERCES_CPP_NAMESPACE::XMLBuffer buffer;
  call->getSignature()->toBuffer(buffer, false);
  return vt::utf8(buffer.getRawBuffer());
}

/// A numeric function that returns its argument.
class TestNumeric : public NumericFunction {
public:
  // The parameter takes any atomic type, so a string passes the signature's conversion and is
  // refused by NumericFunction itself. The question mark lets the empty sequence through.
  TestNumeric(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
    : NumericFunction(u"numeric", "($arg as xs:anyAtomicType?) as xs:anyAtomicType?", args, mm) {}
  // getNumericParam counts from 1, while getArguments() is indexed from 0. It also does the
  // run-time check, so a string item raises here.
  Sequence createSequence(DynamicContext* context, int) const override {
    return Sequence(Item::Ptr(getNumericParam(1, context)), context->getMemoryManager());
  }
};

class XQFunctionTest : public vt::FunctionTest {
protected:
  // Works only for names that resolve to an XQFunction node. A constructor such as xs:integer
  // becomes a cast node and has to go through build.resolve directly.
  XQFunction* resolved(const char* qname, const std::vector<ASTNode*>& args) {
    return astCast<XQFunction>(build.resolve(call(qname, args)));
  }
  // Builds the node directly, because TestNumeric is in no function table and could not be found
  // by name. Callers still have to compile it.
  ASTNode* numeric(ASTNode* arg) {
    const VectorOfASTNodes args(1, arg, VantorAllocator<ASTNode*>(build.mm()));
    return new (build.mm()) TestNumeric(args, build.mm());
  }
};

TEST_F(XQFunctionTest, AVariadicCallRepeatsTheLastParameterWithNumberedNames) {
  XQFunction* concat = resolved("concat", {build.string("a"), build.integer("1"), build.sequence()});
  EXPECT_NE(dynamic_cast<FunctionConcat*>(concat), nullptr);
  EXPECT_EQ(signatureText(concat),
            "function($arg1 as xs:anyAtomicType?, $arg2 as xs:anyAtomicType?, $arg3 as xs:anyAtomicType?) as "
            "xs:string");
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The repeated parameters have no lexical name, only a generated one: index 0 gives arg1,
    // index 2 gives arg3.
    const ArgumentSpec* spec = (*concat->getSignature()->getArgSpecs())[i];
    EXPECT_EQ(spec->getQName(), nullptr);
    EXPECT_EQ(vt::utf8(spec->getName()), "arg" + std::to_string(i + 1));
    // Every argument is converted with the repeated parameter's type.
    const XQTreatAs* check = astCast<XQTreatAs>(concat->getArguments()[i]);
    // This compares pointers: the check uses the parameter's own type object, not a copy.
    EXPECT_EQ(check->getSequenceType(), spec->getType());
    EXPECT_EQ(spec->getStaticAnalysis().getStaticType().getMax(), 1u);
  }
  // The node was only resolved so far, so it is typed before its type is read. The minimum of 1
  // comes from the return type xs:string, even though the third argument is empty.
  EXPECT_EQ(build.type(concat)->getStaticAnalysis().getStaticType().getMin(), 1u);
  EXPECT_EQ(eval(concat), Texts{"a1"});
}

TEST_F(XQFunctionTest, ACallWithFewerArgumentsDropsTheTrailingParameters) {
  EXPECT_EQ(signatureText(resolved("substring", {build.string("abc"), build.integer("2")})),
            "function($sourceString as xs:string?, $startingLoc as xs:double) as xs:string");
  EXPECT_EQ(signatureText(resolved("substring", {build.string("abc"), build.integer("2"), build.integer("1")})),
            "function($sourceString as xs:string?, $startingLoc as xs:double, $length as xs:double) as xs:string");
}

TEST_F(XQFunctionTest, ArgumentsAreConvertedToTheirParameterTypes) {
  // In the first case 2 and 2.4 become doubles and are rounded, so two characters are taken from
  // position 2 of hello, giving el. In concat, 1.50 prints as 1.5 and 1e3 as 1000, hence
  // a1.51000true.
  const struct {
    const char* name;
    std::vector<const char*> args;  // type:text
    Texts expected;
  } cases[] = {
      // untyped to string, integer and decimal promoted to double
      {"substring", {"untypedAtomic:hello", "integer:2", "decimal:2.4"}, {"el"}},
      {"string-length", {"untypedAtomic:four"}, {"4"}},
      {"concat", {"untypedAtomic:a", "decimal:1.50", "double:1e3", "boolean:true"}, {"a1.51000true"}},
      {"string-to-codepoints", {"anyURI:ab"}, {"97", "98"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ASTNode*> args;
    for (const std::string arg : c.args) {
      // Splits at the first colon: in untypedAtomic:four it is at index 13, so the type is the
      // first 13 characters and the text is four.
      const std::size_t colon = arg.find(':');
      args.push_back(build.literal(arg.substr(0, colon).c_str(), arg.substr(colon + 1).c_str()));
    }
    EXPECT_EQ(evalCall(c.name, args), c.expected);
  }
}

TEST_F(XQFunctionTest, AnArgumentThatCannotBeConvertedRaisesXPTY0004AtTheCall) {
  // An integer or a double is not turned into a string, two items do not fit a parameter that
  // takes at most one, and a typed string is not cast to an integer as untyped text would be.
  const struct {
    const char* name;
    std::vector<Item::Ptr> arg;
  } cases[] = {
      {"string-length", {integer(1)}},
      {"string-length", {str(u"a"), str(u"b")}},
      {"substring", {dbl(u"1")}},
      {"codepoints-to-string", {str(u"65")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    build.at(4, 9);
    std::vector<ASTNode*> args{build.items(c.arg)};
    // substring has no form with one argument. Without the second one this case would fail the
    // lookup with XPST0017 and never reach the conversion.
    if (std::string(c.name) == "substring") args.push_back(build.integer("1"));
    const vt::RaisedError error = vt::raised([&] { evalCall(c.name, args); });
    EXPECT_EQ(error.code, "XPTY0004") << error.reason;
    EXPECT_EQ(error.line, 4u);
    EXPECT_EQ(error.column, 9u);
  }
}

TEST_F(XQFunctionTest, BuiltInSignaturesKeepTheirMeaningWhenXsIsRebound) {
  // Built-in signatures are text that uses the xs prefix. Read with the query's bindings,
  // xs:string would now name a type in urn:not-schema.
  context.setNamespaceBinding(u"xs", u"urn:not-schema");
  EXPECT_EQ(evalCall("string-length", {build.string("abc")}), Texts{"3"});
}

TEST_F(XQFunctionTest, TypingMergesTheArgumentsAndTakesTheReturnType) {
  ASTNode* length = compiled("string-length", {build.contextItem()});
  // Only the argument uses the context item, so the flag on the call shows that the argument's
  // analysis was merged in.
  EXPECT_TRUE(length->getStaticAnalysis().isContextItemUsed());
  EXPECT_EQ(typeText(length), typeText(build.compile(build.integer("1"))));

  // fn:string's argument is only type-checked, so the call itself meets the updating argument.
  build.at(2, 3);
  ASTNode* updating = build.updating();
  const vt::RaisedError error = vt::raised([&] { compiled("string", {updating}); });
  EXPECT_EQ(error.type, "StaticErrorException");
  EXPECT_EQ(error.operation, "XQFunction::staticTyping");
  EXPECT_EQ(error.reason,
            "It is a static error for an argument to a function to be an updating expression [err:XUST0001]");
  EXPECT_EQ(error.line, 2u);
  EXPECT_EQ(error.column, 3u);
}

TEST_F(XQFunctionTest, WithoutASignatureTheBaseYieldsNothingOfTypeItemStar) {
  const VectorOfASTNodes none(VantorAllocator<ASTNode*>(build.mm()));
  ASTNode* bare = build.compile(new (build.mm()) XQFunction(u"bare", nullptr, none, build.mm()));
  EXPECT_EQ(typeText(bare), typeText(build.compile(build.items({}))));
  EXPECT_EQ(eval(bare), Texts{});
}

TEST_F(XQFunctionTest, NumericFunctionsRefuseArgumentsThatCanNeverBeNumbers) {
  // A string literal is exactly one string, so typing alone can prove the call wrong and nothing
  // is evaluated.
  const vt::RaisedError never = vt::raised([&] { build.compile(numeric(build.string("1"))); });
  EXPECT_EQ(never.type, "FunctionException");
  EXPECT_EQ(never.operation, "NumericFunction::staticTyping");
  EXPECT_EQ(never.reason, "Non-numeric argument in numeric function [err:XPTY0004]");

  // An argument that may be empty types, and fails only when a string arrives.
  ASTNode* maybe = build.compile(numeric(build.ofType(StaticType(StaticType::STRING_TYPE, 0, 1))));
  // Zero strings would be accepted, so typing cannot refuse the call and gives it a numeric type
  // of at most one item.
  EXPECT_TRUE(maybe->getStaticAnalysis().getStaticType().containsType(StaticType::NUMERIC_TYPE));
  EXPECT_EQ(maybe->getStaticAnalysis().getStaticType().getMax(), 1u);
  // The node declares zero or one string and then delivers one, so it compiles and the refusal is
  // left to evaluation.
  ASTNode* string = build.compile(numeric(build.items({str(u"1")}, nullptr, StaticType(StaticType::STRING_TYPE, 0, 1))));
  const vt::RaisedError atRunTime = vt::raised([&] { eval(string); });
  // The reason is the same in both stages; only the operation tells the run-time check from the
  // typing check.
  EXPECT_EQ(atRunTime.operation, "NumericFunction::getParamNumber");
  EXPECT_EQ(atRunTime.reason, "Non-numeric argument in numeric function [err:XPTY0004]");

  EXPECT_EQ(evalTyped(build.compile(numeric(build.literal("untypedAtomic", "2.5")))), Texts{"double:2.5"});
  EXPECT_EQ(evalTyped(build.compile(numeric(build.integer("7")))), Texts{"integer:7"});
  EXPECT_EQ(eval(build.compile(numeric(build.sequence()))), Texts{});
}

// Calls by name

TEST_F(XQFunctionTest, NoFunctionOfThatNameAndArityRaisesXPST0017) {
  context.setNamespaceBinding(u"p", u"urn:p");
  // concat is tried just outside its range of 2 to 10000. A constructor function takes one
  // argument, so xs:integer fails with two, and the two abstract types have no constructor at all.
  const struct {
    const char* name;
    std::size_t arity;
    const char* uri;
  } cases[] = {
      {"concat", 1, fnURI},     {"concat", 10001, fnURI}, {"p:f", 0, "urn:p"}, {"nothing", 1, fnURI},
      {"xs:integer", 2, "http://www.w3.org/2001/XMLSchema"}, {"xs:NOTATION", 1, "http://www.w3.org/2001/XMLSchema"},
      {"xs:anyAtomicType", 1, "http://www.w3.org/2001/XMLSchema"},
  };
  context.setNamespaceBinding(u"xs", u"http://www.w3.org/2001/XMLSchema");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + std::string("#") + std::to_string(c.arity));
    build.at(7, 2);
    std::vector<ASTNode*> args(c.arity, nullptr);
    for (ASTNode*& arg : args) arg = build.string("x");
    // Built outside the lambda and kept, so its arguments can be inspected after the failed
    // resolution.
    XQFunctionCall* node = call(c.name, args);
    const vt::RaisedError error = vt::raised([&] { build.resolve(node); });
    // For p:f this gives f. Without a colon, find returns npos and adding 1 wraps to 0, so the
    // whole name is kept.
    const std::string local = std::string(c.name).substr(std::string(c.name).find(':') + 1);
    EXPECT_EQ(error.type, "StaticErrorException");
    EXPECT_EQ(error.operation, "XQFunctionCall::staticResolution");
    EXPECT_EQ(error.reason, "A function called {" + std::string(c.uri) + "}" + local + " with " +
                                std::to_string(c.arity) + " arguments is not defined [err:XPST0017]");
    EXPECT_EQ(error.line, 7u);
    EXPECT_EQ(error.column, 2u);
    // The call keeps its arguments.
    EXPECT_EQ(node->getArguments().size(), c.arity);
    // p:f has no arguments, so index 0 would lie outside its vector.
    if (c.arity != 0) {
      EXPECT_NE(node->getArguments()[0], nullptr);
    }
  }
}

TEST_F(XQFunctionTest, ConcatTakesTwoToTenThousandArguments) {
  // Both ends of the accepted range. The result has one x for each argument, so a lost or repeated
  // argument would change its length.
  for (std::size_t arity : {2, 10000}) {
    SCOPED_TRACE(arity);
    std::vector<ASTNode*> args(arity, nullptr);
    for (ASTNode*& arg : args) arg = build.string("x");
    EXPECT_EQ(evalCall("concat", args), Texts{std::string(arity, 'x')});
  }
}

TEST_F(XQFunctionTest, NamesResolveThroughPrefixesAndTheDefaultFunctionNamespace) {
  // Lookup goes by URI and local name, so a second prefix for the same URI finds the same
  // function.
  context.setNamespaceBinding(u"f", u"http://www.w3.org/2005/xpath-functions");
  EXPECT_EQ(evalCall("f:string-length", {build.string("ab")}), Texts{"2"});
  EXPECT_EQ(vt::errorReason([&] { build.resolve(call("nope:f")); }), "No namespace for prefix 'nope' [err:XPST0081]");

  context.setDefaultFuncNS(u"urn:other");
  EXPECT_EQ(vt::errorReason([&] { build.resolve(call("string-length", {build.string("ab")})); }),
            "A function called {urn:other}string-length with 1 arguments is not defined [err:XPST0017]");
  context.setDefaultFuncNS(u"");
  EXPECT_EQ(vt::errorReason([&] { build.resolve(call("string-length", {build.string("ab")})); }),
            "A function called {}string-length with 1 arguments is not defined [err:XPST0017]");
}

TEST_F(XQFunctionTest, TheNodeThatReplacesACallIsResolvedAndCarriesTheCallsLocation) {
  build.at(5, 11);
  XQFunctionCall* node = call("string-length", {build.string("abc")});
  build.at(1, 1);
  ASTNode* length = build.resolve(node);
  EXPECT_NE(dynamic_cast<FunctionStringLength*>(length), nullptr);
  EXPECT_EQ(length->getLine(), 5u);
  EXPECT_EQ(length->getColumn(), 11u);
  EXPECT_NE(astCast<XQFunction>(length)->getSignature(), nullptr);

  context.setNamespaceBinding(u"xs", u"http://www.w3.org/2001/XMLSchema");
  build.at(6, 2);
  ASTNode* cast = build.resolve(call("xs:integer", {build.string("12")}));
  ASSERT_TRUE(XQCastAs::isInstance(cast));
  EXPECT_EQ(cast->getLine(), 6u);
  // The target type is optional because a constructor function accepts the empty sequence:
  // xs:integer(()) gives nothing rather than an error.
  EXPECT_EQ(astCast<XQCastAs>(cast)->getSequenceType()->getOccurrenceIndicator(), SequenceType::OCCURS_OPTIONAL);
  EXPECT_EQ(evalTyped(build.type(cast)), Texts{"integer:12"});
  EXPECT_EQ(evalCall("xs:integer", {build.sequence()}), Texts{});
}

/// A call node of the host's own, to tell which table answered.
class HostCall : public vt::TestExpression {
public:
  HostCall(const VectorOfASTNodes&, XPath2MemoryManager* mm) : vt::TestExpression(mm, nullptr) {}
};

class TestExternal : public ExternalFunction {
public:
  TestExternal(const XMLCh* name, unsigned int arity, XPath2MemoryManager* mm)
    : ExternalFunction(u"urn:host", name, arity, mm) {}
};

class OneFunctionResolver : public ExternalFunctionResolver {
public:
  explicit OneFunctionResolver(XPath2MemoryManager* mm) : mm_(mm) {}
  // Answers a single local name, whatever the namespace. Null means the function is unknown here,
  // and the lookup goes on to the tables.
  ExternalFunction* findExternalFunction(const XMLCh*, const XMLCh* name, std::size_t arity,
                                         const StaticContext*) override {
    if (std::u16string(name) != u"resolved") return nullptr;
    ++found;
    // A new object for each hit, so its address differs from that of the registered function of
    // the same name.
    return new TestExternal(name, static_cast<unsigned int>(arity), mm_);
  }
  int found = 0;

private:
  XPath2MemoryManager* mm_;
};

/// Rebuilds the process-wide tables, so no test leaves its entries behind.
struct FreshTablesAfterwards {
  ~FreshTablesAfterwards() { FunctionLookup::initialize(); }
};

TEST_F(XQFunctionTest, TheLibrarysFunctionsAnswerBeforeTheHostsAndTheResolverBeforeTheTables) {
  // Has to be a named local: a temporary would rebuild the tables at once and not at the end of
  // the test.
  FreshTablesAfterwards restore;
  // A host function of a built-in's name and arity never replaces it; other arities are the host's.
  XPath2MemoryManager* mm = context.getMemoryManager();
  const XMLCh* fn = XQFunction::XMLChFunctionURI;
  // The two numbers are the lowest and highest arity. The library has concat with 2 arguments but
  // not with 1, so only the next entry can answer.
  context.addCustomFunction(new (mm) FuncFactoryTemplate<HostCall>(fn, u"concat", 2, 2, mm));
  context.addCustomFunction(new (mm) FuncFactoryTemplate<HostCall>(fn, u"concat", 1, 1, mm));
  EXPECT_NE(dynamic_cast<FunctionConcat*>(build.resolve(call("concat", {build.string("a"), build.string("b")}))),
            nullptr);
  EXPECT_NE(dynamic_cast<HostCall*>(build.resolve(call("concat", {build.string("a")}))), nullptr);

  // External implementations: the context's resolver, then the process-wide table, then the context's.
  TestExternal global(u"f", 1, mm), local(u"f", 1, mm), localOnly(u"g", 1, mm), shadowed(u"resolved", 1, mm);
  // The lookups below return these same addresses, so the tables hold pointers and the objects
  // must live as long as they are looked up.
  FunctionLookup::insertGlobalExternalFunction(&global);
  context.addExternalFunction(&local);
  context.addExternalFunction(&localOnly);
  context.addExternalFunction(&shadowed);
  OneFunctionResolver resolver(mm);
  context.setExternalFunctionResolver(&resolver);
  EXPECT_EQ(context.lookUpExternalFunction(u"urn:host", u"f", 1), &global);
  EXPECT_EQ(context.lookUpExternalFunction(u"urn:host", u"g", 1), &localOnly);
  const ExternalFunction* fromResolver = context.lookUpExternalFunction(u"urn:host", u"resolved", 1);
  EXPECT_NE(fromResolver, &shadowed);
  EXPECT_EQ(resolver.found, 1);
  // The resolver is local to this test while the context belongs to the fixture, so the pointer is
  // taken out before the resolver is destroyed.
  context.setExternalFunctionResolver(nullptr);
}

}  // namespace
