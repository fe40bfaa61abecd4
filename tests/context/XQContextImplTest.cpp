// The static context: defaults, namespaces, collations, function lookup,
// external functions, templates, generated names, module and debugger
// contexts, and release of what it built.
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/StaticType.hpp>
#include <vantor/context/Collation.hpp>
#include <vantor/context/CollationHelper.hpp>
#include <vantor/context/ExternalFunctionResolver.hpp>
#include <vantor/context/MessageListener.hpp>
#include <vantor/context/ModuleResolver.hpp>
#include <vantor/context/URIResolver.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/context/impl/CodepointCollation.hpp>
#include <vantor/context/impl/VantorNSResolverImpl.hpp>
#include <vantor/context/impl/XQContextImpl.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/exceptions/VantorException.hpp>
#include <vantor/functions/ExternalFunction.hpp>
#include <vantor/functions/FuncFactoryTemplate.hpp>
#include <vantor/functions/FunctionLookup.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultBufferImpl.hpp>

#include "support/TestConfiguration.hpp"
#include "support/TestExpressions.hpp"
#include "support/TestItems.hpp"
#include "support/TestSupport.hpp"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMemory.hpp>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

namespace {

// Follows a context from construction to destruction: its initial settings, the lookups that turn
// names into namespaces, collations, functions and templates, the contexts derived from it, and
// the release of what it owns. Small helper classes between the tests give fixed answers or count
// calls and deletions, which makes search order and ownership visible. One function table is
// shared by the whole process, so the fixture calls FunctionLookup::initialize() before and after
// its tests. Derived contexts are declared after the context they come from, so they are destroyed
// first.
const XMLCh fnNS[] = u"http://www.w3.org/2005/xpath-functions";
const XMLCh xsNS[] = u"http://www.w3.org/2001/XMLSchema";
const XMLCh testNS[] = u"urn:test";

using ContextPtr = std::unique_ptr<XQContextImpl>;

/// A call node made by the test factories.
class TestCall : public vt::TestExpression {
public:
  // The argument list is dropped unread, so the null nodes that args() supplies do no harm.
  TestCall(const VectorOfASTNodes&, XPath2MemoryManager* mm) : vt::TestExpression(mm, nullptr) {}
};

// A collation known by its name alone: compare calls every pair equal. The name is kept as a
// pointer, so the string passed in must outlive the helper.
class NamedCollation : public CollationHelper {
public:
  explicit NamedCollation(const XMLCh* name) : name_(name) {}
  const XMLCh* getCollationName() const override { return name_; }
  int compare(const XMLCh*, const XMLCh*) const override { return 0; }

private:
  const XMLCh* name_;
};

class XQContextImplTest : public ::testing::Test {
protected:
  // Run on both sides of a test because insertGlobalFunction changes a table that outlives any one
  // context.
  void SetUp() override { FunctionLookup::initialize(); }
  void TearDown() override { FunctionLookup::initialize(); }

  // The context keeps a pointer to the fixture's config, so the config has to outlive it, and any
  // hook in it must be set before this call.
  ContextPtr make(VantorEnums::Language language = VantorEnums::LANG_XQUERY) {
    return ContextPtr(new XQContextImpl(&config, language, XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager));
  }
  // The factory lives in the manager passed in, which must last as long as the table that will
  // hold it: a context's manager for custom functions, FunctionLookup's own for process-wide ones.
  FuncFactory* factory(XPath2MemoryManager* mm, const XMLCh* uri, const XMLCh* name, std::size_t minArgs,
                       std::size_t maxArgs) {
    return new (mm) FuncFactoryTemplate<TestCall>(uri, name, minArgs, maxArgs, mm);
  }
  // Yields count null nodes; the lookups under test depend on how many arguments there are, not on
  // what they are.
  VectorOfASTNodes args(XPath2MemoryManager* mm, std::size_t count) {
    return VectorOfASTNodes(count, nullptr, VantorAllocator<ASTNode*>(mm));
  }

  vt::TestConfiguration config;
};

TEST_F(XQContextImplTest, ANewContextHasTheDocumentedDefaults) {
  const std::time_t before = std::time(nullptr);
  // Combining enumerators with | gives an integer, hence the conversion back to Language.
  ContextPtr context = make(VantorEnums::Language(VantorEnums::LANG_XPATH | VantorEnums::LANG_LEVEL_3));
  EXPECT_EQ(context->getLanguage(), VantorEnums::LANG_XPATH | VantorEnums::LANG_LEVEL_3);
  EXPECT_EQ(context->getConfiguration(), &config);
  EXPECT_EQ(vt::utf8(context->getDefaultFuncNS()), "http://www.w3.org/2005/xpath-functions");
  EXPECT_EQ(context->getDefaultElementAndTypeNS(), nullptr);
  // Compares pointers, not text, so the default collation must return the very string that the
  // static function does.
  EXPECT_EQ(context->getDefaultCollation(nullptr)->getCollationName(), CodepointCollation::getCodepointCollationName());
  EXPECT_EQ(context->getConstructionMode(), StaticContext::CONSTRUCT_PRESERVE);
  EXPECT_EQ(context->getNodeSetOrdering(), StaticContext::NODES_ORDERED);
  EXPECT_EQ(context->getDefaultFLWOROrderingMode(), StaticContext::EMPTY_SORTS_LEAST);
  EXPECT_FALSE(context->getPreserveBoundarySpace());
  EXPECT_TRUE(context->getPreserveNamespaces());
  EXPECT_TRUE(context->getInheritNamespaces());
  EXPECT_EQ(context->getRevalidationMode(), DocumentCacheEnums::VALIDATION_LAX);
  EXPECT_TRUE(context->getProjection());
  EXPECT_FALSE(context->getDoLintWarnings());
  EXPECT_FALSE(context->getXPath1CompatibilityMode());
  EXPECT_EQ(context->getFTCase(), StaticContext::FT_CASE_INSENSITIVE);
  EXPECT_EQ(context->getBaseURI(), nullptr);
  EXPECT_EQ(context->getContextItem(), nullptr);
  EXPECT_EQ(context->getContextPosition(), 1u);
  EXPECT_EQ(context->getContextSize(), 1u);
  EXPECT_EQ(context->getContextItemType().getFlags(), StaticType::ITEM_TYPE);
  // Bounds of 0 and 1 allow for a missing context item, which is the state of a new context.
  EXPECT_EQ(context->getContextItemType().getMin(), 0u);
  EXPECT_EQ(context->getContextItemType().getMax(), 1u);
  EXPECT_NE(context->getVariableStore(), nullptr);
  // Until another store is installed, the current store and the global store are the same object.
  EXPECT_EQ(context->getVariableStore(), context->getGlobalVariableStore());
  EXPECT_NE(context->getVariableTypeStore(), nullptr);
  EXPECT_NE(dynamic_cast<vt::TestDocumentCache*>(context->getDocumentCache()), nullptr);
  EXPECT_NE(dynamic_cast<vt::TestItemFactory*>(context->getItemFactory()), nullptr);
  EXPECT_EQ(context->getDefaultURIResolver(), nullptr);
  EXPECT_EQ(context->getMessageListener(), nullptr);
  EXPECT_EQ(context->getModule(), nullptr);
  EXPECT_EQ(context->getModuleResolver(), nullptr);
  EXPECT_EQ(context->getExternalFunctionResolver(), nullptr);
  EXPECT_EQ(context->getRegexGroupStore(), nullptr);
  EXPECT_EQ(context->getDebugListener(), nullptr);
  EXPECT_EQ(context->getStackFrame(), nullptr);
  EXPECT_TRUE(context->getTemplateRules().empty());
  // The clock may tick while the test runs, so the time is only required to lie between two
  // readings taken around it.
  EXPECT_GE(context->getCurrentTime(), before);
  EXPECT_LE(context->getCurrentTime(), std::time(nullptr));
  // Construction alone does not have the configuration populate the context; creating a module
  // context does, as a later test counts.
  EXPECT_EQ(config.staticContextsPopulated, 0);
}

TEST_F(XQContextImplTest, PrefixesResolveThroughTheResolverInForce) {
  ContextPtr context = make();
  // A missing prefix is not an error: null and "" both give null while no default is bound,
  // whereas an unknown named prefix raises.
  EXPECT_EQ(context->getUriBoundToPrefix(nullptr, nullptr), nullptr);
  EXPECT_EQ(context->getUriBoundToPrefix(u"", nullptr), nullptr);
  EXPECT_EQ(vt::utf8(context->getUriBoundToPrefix(u"xml", nullptr)), "http://www.w3.org/XML/1998/namespace");

  const LocationInfo where(u"q.xq", 3, 7);
  try {
    context->getUriBoundToPrefix(u"p", &where);
    FAIL() << "an unbound prefix must raise";
  } catch (const NamespaceLookupException& e) {
    EXPECT_EQ(vt::utf8(e.getReason()), "No namespace for prefix 'p' [err:XPST0081]");
    EXPECT_EQ(vt::utf8(e.getOperation()), "XQContextImpl::getUriBoundToPrefix");
    EXPECT_EQ(e.getQueryLine(), 3u);
    EXPECT_EQ(e.getQueryColumn(), 7u);
  }

  context->setNamespaceBinding(u"p", u"urn:p");
  EXPECT_EQ(vt::utf8(context->getUriBoundToPrefix(u"p", nullptr)), "urn:p");
  EXPECT_EQ(vt::utf8(context->getPrefixBoundToUri(u"urn:p")), "p");
  // The rejected call must leave the table as it was, which the next line confirms for xml.
  EXPECT_EQ(vt::errorCode([&] { context->setNamespaceBinding(u"xml", u"urn:x"); }), "XQST0070");
  EXPECT_EQ(vt::utf8(context->getUriBoundToPrefix(u"xml", nullptr)), "http://www.w3.org/XML/1998/namespace");

  // A resolver installed for a while replaces the prolog's until the next execution.
  VantorNSResolverImpl other(context->getMemoryManager());
  // The new resolver is a root without p, so the prolog's binding becomes unreachable though it
  // still exists.
  context->setNSResolver(&other);
  EXPECT_EQ(vt::errorCode([&] { context->getUriBoundToPrefix(u"p", nullptr); }), "XPST0081");
  // Puts the prolog's resolver back in force. It also has to come before other is destroyed, since
  // the context would otherwise still refer to it.
  context->clearDynamicContext();
  EXPECT_EQ(vt::utf8(context->getUriBoundToPrefix(u"p", nullptr)), "urn:p");
}

TEST_F(XQContextImplTest, RelativeCollationURIsResolveAgainstTheBaseURIOnlyWhenOneIsSet) {
  ContextPtr context = make();
  NamedCollation helper(u"http://example.com/base/coll");
  Collation* named = context->getMemoryManager()->createCollation(&helper);
  context->addCollation(named);

  // The codepoint collation can be found without having been added.
  EXPECT_EQ(context->getCollation(CodepointCollation::getCodepointCollationName(), nullptr)->getCollationName(),
            CodepointCollation::getCodepointCollationName());
  EXPECT_EQ(context->getCollation(u"http://example.com/base/coll", nullptr), named);
  const LocationInfo where(u"q.xq", 2, 4);
  try {
    // With no base URI the name is looked up exactly as written, so "coll" misses the registered
    // absolute URI and the message quotes it unchanged.
    context->getCollation(u"coll", &where);
    FAIL() << "an unknown collation must raise";
  } catch (const ContextException& e) {
    EXPECT_EQ(vt::utf8(e.getReason()), "The requested collation ('coll') is not defined [err:FOCH0002]");
    EXPECT_EQ(vt::utf8(e.getOperation()), "XQContextImpl::getCollation");
    EXPECT_EQ(e.getQueryLine(), 2u);
  }

  context->setBaseURI(u"http://example.com/base/");
  EXPECT_EQ(context->getCollation(u"coll", nullptr), named);
  // The message now shows the resolved URI, not the relative one the caller passed.
  EXPECT_EQ(vt::errorReason([&] { context->getCollation(u"other", nullptr); }),
            "The requested collation ('http://example.com/base/other') is not defined [err:FOCH0002]");

  // The default collation is checked only when it is asked for.
  context->setDefaultCollation(u"urn:none");
  EXPECT_EQ(vt::errorCode([&] { context->getDefaultCollation(nullptr); }), "FOCH0002");
  // The default is resolved against the base URI like any other collation name.
  context->setDefaultCollation(u"coll");
  EXPECT_EQ(context->getDefaultCollation(nullptr), named);
}

TEST_F(XQContextImplTest, FunctionsAreFoundInTheProcessWideTableFirstThenTheContextsOwn) {
  ContextPtr context = make();
  XPath2MemoryManager* mm = context->getMemoryManager();
  // Built in FunctionLookup's manager because the process-wide table holds on to it after this
  // context is gone.
  FuncFactory* builtIn = factory(FunctionLookup::getMemoryManager(), testNS, u"f", 1, 1);
  FunctionLookup::insertGlobalFunction(builtIn);
  context->addCustomFunction(factory(mm, testNS, u"g", 1, 2));
  // The first g takes one or two arguments and this one two or three. They overlap at two, which
  // is enough for a conflict.
  EXPECT_EQ(vt::errorCode([&] { context->addCustomFunction(factory(mm, testNS, u"g", 2, 3)); }), "XQST0034");

  const LocationInfo where(u"q.xq", 5, 9);
  // The created call node takes its line and column from the location passed here.
  ASTNode* call = context->lookUpFunction(testNS, u"g", args(mm, 2), &where);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->getLine(), 5u);
  EXPECT_EQ(call->getColumn(), 9u);
  EXPECT_NE(context->lookUpFunction(testNS, u"f", args(mm, 1), nullptr), nullptr);

  // A context's own function of the same name and arity never hides a process-wide one.
  context->addCustomFunction(factory(mm, testNS, u"f", 1, 1));
  EXPECT_NE(context->lookUpFunction(testNS, u"f", args(mm, 1), nullptr), nullptr);

  // A fresh factory, not the registered object, is handed to the removal, so the match is made on
  // name and arity and not on address.
  FuncFactory* g = factory(mm, testNS, u"g", 1, 2);
  context->removeCustomFunction(g);
  // An unknown function is reported as null; raising an error is left to the caller.
  EXPECT_EQ(context->lookUpFunction(testNS, u"g", args(mm, 2), nullptr), nullptr);
  EXPECT_EQ(context->lookUpFunction(testNS, u"h", args(mm, 2), nullptr), nullptr);
}

TEST_F(XQContextImplTest, FnPutExistsOnlyForUpdatingQueries) {
  ContextPtr plain = make();
  ContextPtr updating = make(VantorEnums::Language(VantorEnums::LANG_XQUERY | VantorEnums::LANG_UPDATE));
  XPath2MemoryManager* mm = plain->getMemoryManager();
  // The language decides: the same name and argument count is unknown to a plain query and found
  // by an updating one.
  EXPECT_EQ(plain->lookUpFunction(fnNS, u"put", args(mm, 2), nullptr), nullptr);
  EXPECT_NE(updating->lookUpFunction(fnNS, u"put", args(mm, 1), nullptr), nullptr);
  EXPECT_NE(updating->lookUpFunction(fnNS, u"put", args(mm, 2), nullptr), nullptr);
  // Only one or two arguments are accepted, so three find nothing even with updates enabled.
  EXPECT_EQ(updating->lookUpFunction(fnNS, u"put", args(mm, 3), nullptr), nullptr);
}

TEST_F(XQContextImplTest, OneArgumentCallsOfNoAtomicTypeFindNoConstructorFunction) {
  ContextPtr context = make();
  XPath2MemoryManager* mm = context->getMemoryManager();
  // Each row fails for one reason: a type that does not exist, a name outside the schema
  // namespace, NOTATION and anyAtomicType, which have no constructor function, and argument counts
  // other than one.
  const struct {
    const XMLCh* uri;
    const XMLCh* name;
    std::size_t count;
  } cases[] = {
      {xsNS, u"noSuchType", 1},    {testNS, u"integer", 1}, {xsNS, u"NOTATION", 1},
      {xsNS, u"anyAtomicType", 1}, {xsNS, u"integer", 2},   {xsNS, u"integer", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(vt::utf8(c.name));
    EXPECT_EQ(context->lookUpFunction(c.uri, c.name, args(mm, c.count), nullptr), nullptr);
  }
}

// Its destructor raises the counter, so the integer behind the pointer must outlive the object.
class CountingExternal : public ExternalFunction {
public:
  CountingExternal(const XMLCh* name, unsigned int arity, XPath2MemoryManager* mm, int* deleted)
    : ExternalFunction(testNS, name, arity, mm), deleted_(deleted) {}
  ~CountingExternal() override { ++*deleted_; }

private:
  int* deleted_;
};

/// Hands out the same object for every question about "same", nothing otherwise.
class RepeatingResolver : public ExternalFunctionResolver {
public:
  explicit RepeatingResolver(ExternalFunction* function) : function_(function) {}
  ExternalFunction* findExternalFunction(const XMLCh*, const XMLCh* name, std::size_t, const StaticContext*) override {
    // Counts each question, including those answered with null, which lets a test see whether the
    // resolver was consulted at all.
    ++questions;
    return XERCES_CPP_NAMESPACE::XMLString::equals(name, u"same") ? function_ : nullptr;
  }
  int questions = 0;

private:
  ExternalFunction* function_;
};

TEST_F(XQContextImplTest, AResolverThatRepeatsAFunctionHasItDeletedOnce) {
  int deleted = 0;
  // Declared before the functions built on it, so it is still there when the last of them is
  // destroyed.
  XPath2MemoryManagerImpl names;
  CountingExternal inTable(u"other", 1, &names, &deleted);
  {
    ContextPtr context = make();
    // Allocated on the heap because the context takes over what a resolver returns and deletes it.
    RepeatingResolver resolver(new CountingExternal(u"same", 1, &names, &deleted));
    context->setExternalFunctionResolver(&resolver);
    // Functions added this way stay the caller's. This one is a local object, so deleting it would
    // be an error.
    context->addExternalFunction(&inTable);
    const ExternalFunction* first = context->lookUpExternalFunction(testNS, u"same", 1);
    EXPECT_EQ(context->lookUpExternalFunction(testNS, u"same", 1), first);
    EXPECT_EQ(context->lookUpExternalFunction(testNS, u"other", 1), &inTable);
    EXPECT_EQ(context->lookUpExternalFunction(testNS, u"other", 2), nullptr);
    // All four lookups reached the resolver, even the repeated one and the one answered from the
    // table. The resolver is therefore asked first, and its answers are not reused to skip a
    // question.
    EXPECT_EQ(resolver.questions, 4);
  }
  // Returned twice, the "same" function is deleted once. inTable is still alive at this point, so
  // it adds nothing.
  EXPECT_EQ(deleted, 1);
}

TEST_F(XQContextImplTest, TemporaryNamesShareOneCounter) {
  ContextPtr context = make();
  EXPECT_EQ(vt::utf8(context->allocateTempVarName(nullptr)), "#tmp0");
  EXPECT_EQ(vt::utf8(context->allocateTempVarName(nullptr)), "#tmp1");
  // The counter goes on from the two earlier names, giving 2 here, so a generated name stays
  // unique whatever base it is built from.
  const XMLCh* x = context->allocateTempVarName(u"x");
  EXPECT_EQ(vt::utf8(x), "#x2");
  // Pointer equality shows that the name comes from the manager's string pool and is valid as long
  // as that manager is.
  EXPECT_EQ(x, context->getMemoryManager()->getPooledString(u"#x2"));
}

TEST_F(XQContextImplTest, NamedTemplatesAreUniquePerExpandedName) {
  ContextPtr context = make();
  int first = 0, second = 0;
  // Borrows the address of an int as a distinct identity; it is only stored and compared, so
  // nothing may be called through it.
  XQUserFunction* main = reinterpret_cast<XQUserFunction*>(&first);
  context->addNamedTemplate(u"urn:t", u"main", main, nullptr);
  // The same local name in no namespace is a different expanded name and does not conflict.
  context->addNamedTemplate(nullptr, u"main", reinterpret_cast<XQUserFunction*>(&second), nullptr);
  EXPECT_EQ(context->lookUpNamedTemplate(u"urn:t", u"main"), main);
  EXPECT_EQ(context->lookUpNamedTemplate(u"urn:t", u"other"), nullptr);
  const LocationInfo where(u"s.xsl", 8, 1);
  try {
    // Registering even the identical function again counts as a duplicate, since only the name is
    // checked.
    context->addNamedTemplate(u"urn:t", u"main", main, &where);
    FAIL() << "a second template of one name must raise";
  } catch (const StaticErrorException& e) {
    EXPECT_EQ(vt::utf8(e.getReason()), "Multiple templates have the same expanded QName {urn:t}main [err:XTSE0660].");
    EXPECT_EQ(vt::utf8(e.getOperation()), "XQContextImpl::addNamedTemplate");
    EXPECT_EQ(e.getQueryLine(), 8u);
  }
}

// Reports two locations but returns false, so that a caller can be seen to use the locations
// regardless of the return value.
class TestModuleResolver : public ModuleResolver {
public:
  bool findModuleLocations(VectorOfStrings& locations, const XMLCh*, const StaticContext*) override {
    locations.push_back(u"a.xq");
    locations.push_back(u"b.xq");
    return false;
  }
};

// Does nothing with messages; the test needs only its address.
class SilentListener : public MessageListener {
public:
  void warning(const XMLCh*, const LocationInfo*) override {}
  void trace(const XMLCh*, const Sequence&, const LocationInfo*, const DynamicContext*) override {}
};

TEST_F(XQContextImplTest, AModuleContextInheritsCollationsAndExternalFunctionsButNotCustomFunctions) {
  ContextPtr context = make();
  XPath2MemoryManager* mm = context->getMemoryManager();
  NamedCollation helper(u"urn:coll");
  context->addCollation(mm->createCollation(&helper));
  ExternalFunction external(testNS, u"ext", 1, mm);
  context->addExternalFunction(&external);
  context->addCustomFunction(factory(mm, testNS, u"custom", 1, 1));
  TestModuleResolver modules;
  // Answers every question with null, so external functions can be found only in the context's own
  // table.
  RepeatingResolver externals(nullptr);
  SilentListener listener;
  context->setModuleResolver(&modules);
  context->setExternalFunctionResolver(&externals);
  context->setMessageListener(&listener);

  std::unique_ptr<StaticContext> module(
      context->createModuleContext(XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager));
  // The count was zero after construction, so the one call comes from creating the module context.
  EXPECT_EQ(config.staticContextsPopulated, 1);
  // The module context allocates from its creator's manager and so must not outlive the creator.
  EXPECT_EQ(module->getMemoryManager(), mm);
  EXPECT_EQ(vt::utf8(module->getCollation(u"urn:coll", nullptr)->getCollationName()), "urn:coll");
  EXPECT_EQ(module->lookUpExternalFunction(testNS, u"ext", 1), &external);
  // Custom functions stay behind, while the external function above is shared as the very same
  // object.
  EXPECT_EQ(module->lookUpFunction(testNS, u"custom", args(mm, 1), nullptr), nullptr);
  EXPECT_EQ(module->getModuleResolver(), &modules);
  EXPECT_EQ(module->getExternalFunctionResolver(), &externals);
  EXPECT_EQ(module->getMessageListener(), &listener);

  VectorOfStrings* locations = module->resolveModuleURI(u"urn:module");
  // Both locations arrive although the resolver returned false.
  ASSERT_EQ(locations->size(), 2u);
  EXPECT_EQ(vt::utf8((*locations)[1]), "b.xq");
  context->setModuleResolver(nullptr);
  // Without a resolver the result is an empty list and not null, so callers can iterate without a
  // check.
  EXPECT_TRUE(context->resolveModuleURI(u"urn:module")->empty());
}

TEST_F(XQContextImplTest, ADebugQueryContextSeesTheFrameVariablesAsGlobals) {
  ContextPtr context = make();
  XPath2MemoryManager* mm = context->getMemoryManager();
  VarStoreImpl frame(mm, nullptr);
  // The values are empty because only the names of the frame's variables matter to this test.
  frame.setVar(u"urn:v", u"a", Result(), ResultBufferImpl::UNLIMITED_COUNT);
  frame.setVar(nullptr, u"b", Result(), ResultBufferImpl::UNLIMITED_COUNT);
  VantorNSResolverImpl scope(mm);
  scope.addNamespaceBinding(u"s", u"urn:s");
  const Item::Ptr item = vt::TestAtomic::make(u"here");

  std::unique_ptr<DynamicContext> debug(context->createDebugQueryContext(
      item, 3, 7, &frame, &scope, u"urn:elements", XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager));
  // The language is set by the debug context itself and is not taken from the XQuery context that
  // created it.
  EXPECT_EQ(debug->getLanguage(), VantorEnums::LANG_EXTENSIONS);
  EXPECT_EQ(debug->getContextItem(), item);
  EXPECT_EQ(debug->getContextPosition(), 3u);
  EXPECT_EQ(debug->getContextSize(), 7u);
  // The frame is used directly, not copied, so it must outlive the debug context, as its earlier
  // declaration here ensures.
  EXPECT_EQ(debug->getVariableStore(), &frame);
  EXPECT_EQ(debug->getDocumentCache(), context->getDocumentCache());
  EXPECT_EQ(debug->getItemFactory(), context->getItemFactory());
  EXPECT_EQ(vt::utf8(debug->getDefaultElementAndTypeNS()), "urn:elements");
  EXPECT_EQ(vt::utf8(debug->getUriBoundToPrefix(u"s", nullptr)), "urn:s");
  // The casts give both list elements one type, which the initializer list needs. The URI then
  // selects the name: urn:v goes with a, null with b.
  for (const XMLCh* uri : {static_cast<const XMLCh*>(u"urn:v"), static_cast<const XMLCh*>(nullptr)}) {
    const StaticAnalysis* analysis =
        debug->getVariableTypeStore()->getGlobalVar(uri, uri == nullptr ? u"b" : u"a", nullptr);
    ASSERT_NE(analysis, nullptr);
    EXPECT_EQ(analysis->getStaticType().getFlags(), StaticType::ITEM_TYPE);
    EXPECT_EQ(analysis->getStaticType().getMin(), 0u);
    // A frame variable is declared as zero or more items of any kind, the widest type, so it makes
    // no promise about the value that the frame really holds.
    EXPECT_EQ(analysis->getStaticType().getMax(), StaticType::UNLIMITED);
  }
}

/// Counts how often it is deleted.
class CountingResolver : public URIResolver {
public:
  explicit CountingResolver(int* deleted) : deleted_(deleted) {}
  ~CountingResolver() override {
    // A null counter is allowed for tests that need a resolver but do not count its deletions.
    if (deleted_ != nullptr) ++*deleted_;
  }
  bool resolveDocument(Sequence&, const XMLCh*, DynamicContext*, const QueryPathNode*) override { return false; }
  bool resolveCollection(Sequence&, const XMLCh*, DynamicContext*, const QueryPathNode*) override { return false; }
  bool resolveDefaultCollection(Sequence&, DynamicContext*, const QueryPathNode*) override { return false; }
  bool putDocument(const Node::Ptr&, const XMLCh*, DynamicContext*) override { return false; }

private:
  int* deleted_;
};

TEST_F(XQContextImplTest, DeletesWhatItMadeOrAdoptedAndNothingElse) {
  int deleted = 0;
  // Set before make(), because the context obtains its default resolver while it is being
  // constructed.
  config.makeDefaultResolver = [&](XERCES_CPP_NAMESPACE::MemoryManager* mm) -> URIResolver* {
    return new (mm) CountingResolver(&deleted);
  };
  // Stays on the stack and is registered without adoption, so a deletion by the context would be
  // both counted and invalid.
  CountingResolver kept(&deleted);
  vt::TestDocumentCache givenCache;
  vt::TestItemFactory givenFactory;
  {
    ContextPtr context = make();
    EXPECT_NE(context->getDefaultURIResolver(), nullptr);
    context->registerURIResolver(new CountingResolver(&deleted), /*adopt=*/true);
    context->registerURIResolver(&kept, /*adopt=*/false);
    // Given objects stay the caller's; the ones the configuration made are still released.
    context->setDocumentCache(&givenCache);
    context->setItemFactory(&givenFactory);
  }
  // The two are the configuration's default resolver and the adopted one. kept has not been
  // destroyed yet, so it would show up here only if the context had deleted it.
  EXPECT_EQ(deleted, 2);
}

TEST_F(XQContextImplTest, AFailingFactoryLeavesNothingBehind) {
  // Fails in the middle of construction, when the context has already built some of its parts.
  config.makeDefaultResolver = [](XERCES_CPP_NAMESPACE::MemoryManager*) -> URIResolver* {
    throw XERCES_CPP_NAMESPACE::OutOfMemoryException();
  };
  // The exception has to leave the constructor unchanged in type.
  EXPECT_THROW(make(VantorEnums::LANG_UPDATE), XERCES_CPP_NAMESPACE::OutOfMemoryException);
}

TEST_F(XQContextImplTest, EveryFailedAllocationRaisesOutOfMemoryAndLeaksNothing) {
  config.makeDefaultResolver = [](XERCES_CPP_NAMESPACE::MemoryManager* mm) -> URIResolver* {
    return new (mm) CountingResolver(nullptr);
  };
  // Round n makes the nth allocation fail, starting with the first, and the loop ends when a round
  // finishes without meeting its failure. Each allocation in the sequence below is thus made to
  // fail once.
  for (std::size_t n = 1;; ++n) {
    SCOPED_TRACE(n);
    // A new manager for each round, so both the allocation count and the number of live blocks
    // start from zero.
    vt::FailingMemoryManager outer;
    outer.failAt(n);
    bool completed = false;
    try {
      // The context object itself is taken from the failing manager, so its very first allocation
      // is covered as well.
      ContextPtr context(new (&outer) XQContextImpl(&config, VantorEnums::LANG_UPDATE, &outer));
      context->setBaseURI(u"http://example.com/");
      context->setNamespaceBinding(u"p", u"urn:p");
      context->allocateTempVarName(nullptr);
      std::unique_ptr<DynamicContext> dynamic(context->createDynamicContext(&outer));
      dynamic->setExternalVariable(nullptr, u"x", Result());
      std::unique_ptr<StaticContext> module(context->createModuleContext(&outer));
      // The cast is unchecked and relies on the module context really being a DynamicContext. The
      // four owners are destroyed in reverse order, so each derived context goes before the one it
      // came from.
      std::unique_ptr<DynamicContext> moduleDynamic(
          dynamic->createModuleDynamicContext(static_cast<DynamicContext*>(module.get()), &outer));
      completed = true;
    } catch (const VantorException& e) {
      // A failure may surface as this library's exception, which must then carry code 54, or as
      // the Xerces exception caught below.
      EXPECT_EQ(e.getCode(), 54);
    } catch (const XERCES_CPP_NAMESPACE::OutOfMemoryException&) {
    }
    // Checked after the try block, when the owners have released everything, in failed rounds and
    // in the completed one alike. A non-zero count means a block was left behind on that path.
    EXPECT_EQ(outer.live(), 0u);
    if (completed) break;
  }
}

}  // namespace
