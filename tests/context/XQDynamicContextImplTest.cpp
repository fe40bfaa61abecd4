// The per-execution dynamic context: what it answers itself, forwards and
// refuses, its URI resolver chain, external variables, implicit timezone,
// module dynamic contexts and what it owns.
#include <vantor/ast/StaticType.hpp>
#include <vantor/context/Collation.hpp>
#include <vantor/context/URIResolver.hpp>
#include <vantor/context/impl/CodepointCollation.hpp>
#include <vantor/context/impl/VantorNSResolverImpl.hpp>
#include <vantor/context/impl/XQContextImpl.hpp>
#include <vantor/context/impl/XQDynamicContextImpl.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/FunctionLookup.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/items/impl/ATDurationOrDerivedImpl.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/Sequence.hpp>

#include "support/TestItems.hpp"
#include "support/TestSupport.hpp"
#include "support/TestValueContext.hpp"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Checks an XQDynamicContextImpl against the XQContextImpl it was created from, mostly by changing
// one and reading the other. The fixture builds a configuration, a static context and one dynamic
// context per test, so the configuration's counters already include that first context. Resolver
// tests share a string log that LoggingResolver appends to on questions and on deletion, which
// puts call order and ownership in one sequence. Refused operations sit in two tables of lambdas
// that expectRefusals runs between two staticState snapshots. Error checks either compare text
// through vt::errorReason or catch the exception to read its location.
XERCES_CPP_NAMESPACE_USE

namespace {

using vt::utf8;

/// Records every question in a shared log and answers as configured; a
/// document it handles adds one item with its name.
class LoggingResolver : public URIResolver {
public:
  // The log is borrowed and is still written to by the destructor, so it must outlive the
  // resolver. That holds for adopted resolvers too, whose lifetime is the context's.
  LoggingResolver(const std::string& name, std::vector<std::string>* log, bool handles)
    : name_(name), log_(log), handles_(handles) {}
  // Makes deletion visible in the same log as the questions. A resolver on the test's stack adds
  // its entry only when the test returns, after the log has been compared.
  ~LoggingResolver() override { log_->push_back("delete " + name_); }

  bool resolveDocument(Sequence& result, const XMLCh*, DynamicContext*, const QueryPathNode*) override {
    return answer("document", result);
  }
  bool resolveCollection(Sequence& result, const XMLCh*, DynamicContext*, const QueryPathNode*) override {
    return answer("collection", result);
  }
  bool resolveDefaultCollection(Sequence& result, DynamicContext*, const QueryPathNode*) override {
    return answer("default collection", result);
  }
  // Logs directly instead of going through answer, because there is no sequence to add to. The
  // raise hook is therefore not run for a put.
  bool putDocument(const Node::Ptr&, const XMLCh*, DynamicContext*) override {
    log_->push_back("put " + name_);
    return handles_;
  }

  // Runs after the question is logged and before an item is added, so a throwing hook leaves the
  // log entry but no partial result. Empty unless a test sets it.
  std::function<void()> raise;

private:
  // Returning false leaves the sequence untouched and lets the context go on to its next resolver;
  // returning true ends the search.
  bool answer(const std::string& what, Sequence& result) {
    log_->push_back(what + " " + name_);
    if (raise) raise();
    // Widens the name one char at a time, which is right for the ASCII names used in these tests.
    if (handles_) result.addItem(vt::TestAtomic::make(std::u16string(name_.begin(), name_.end())));
    return handles_;
  }

  std::string name_;
  std::vector<std::string>* log_;
  bool handles_;
};

// The separator goes in only once there is text before it, so two entries give "a, b" and an empty
// log gives an empty string.
std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

class XQDynamicContextImplTest : public ::testing::Test {
protected:
  // The downcast gives the tests the implementation type that the refusal lambdas take. The
  // unique_ptr owns the context, and creating it here is why a test that makes one more expects a
  // populated count of 2.
  XQDynamicContextImplTest()
    : staticContext(&config, VantorEnums::LANG_XQUERY, XMLPlatformUtils::fgMemoryManager),
      context(
          static_cast<XQDynamicContextImpl*>(staticContext.createDynamicContext(XMLPlatformUtils::fgMemoryManager))) {}

  std::string items(const Sequence& sequence) {
    std::string out;
    for (const Item::Ptr& item : sequence) out += (out.empty() ? "" : " ") + utf8(item->asString(context.get()));
    return out;
  }
  // Tells a variable that was not bound, where getVar gives a null result, from one bound to an
  // empty sequence. Only the first item is read, so longer values are not told apart by their
  // tails.
  std::string value(const VariableStore* store, const XMLCh* uri, const XMLCh* name) {
    Result r = store->getVar(uri, name);
    if (r.isNull()) return "<unbound>";
    Item::Ptr item = r->next(context.get());
    return item.isNull() ? "<empty>" : utf8(item->asString(context.get()));
  }
  /// The observable static state that no refused operation may change.
  std::string staticState() {
    // Pointers are streamed as addresses, so swapping a resolver or module shows up. The last two
    // fields are error codes of lookups; if a refused setNamespaceBinding had bound prefix p after
    // all, its lookup would stop failing and the text would differ.
    std::ostringstream out;
    out << utf8(staticContext.getBaseURI()) << '|' << staticContext.getNodeSetOrdering() << '|'
        << staticContext.getConstructionMode() << '|' << staticContext.getPreserveBoundarySpace() << '|'
        << staticContext.getDefaultFLWOROrderingMode() << '|' << staticContext.getInheritNamespaces() << '|'
        << staticContext.getPreserveNamespaces() << '|' << staticContext.getRevalidationMode() << '|'
        << staticContext.getXPath1CompatibilityMode() << '|' << utf8(staticContext.getDefaultFuncNS()) << '|'
        << staticContext.getModuleResolver() << '|' << staticContext.getExternalFunctionResolver() << '|'
        << staticContext.getModule() << '|' << staticContext.getDoLintWarnings() << '|' << staticContext.getFTCase()
        << '|' << staticContext.getContextItemType().getFlags() << '|'
        << staticContext.lookUpExternalFunction(nullptr, u"f", 0) << '|' << staticContext.getTemplateRules().size()
        << '|' << vt::errorCode([&] { staticContext.getUriBoundToPrefix(u"p", nullptr); }) << '|'
        << vt::errorCode([&] { staticContext.getCollation(u"urn:c", nullptr); });
    return out.str();
  }

  // Declaration order matters: the static context takes the address of config, and the dynamic
  // context forwards to the static one. Members are destroyed in reverse, so each goes before what
  // it depends on.
  vt::ValueTestConfiguration config;
  XQContextImpl staticContext;
  std::unique_ptr<XQDynamicContextImpl> context;
};

TEST_F(XQDynamicContextImplTest, ANewContextStartsFromItsStaticContext) {
  // Only a lower bound for the context's time, because the clock may move to the next second
  // before the context is created.
  const std::time_t before = std::time(nullptr);
  VantorNSResolverImpl scope(staticContext.getMemoryManager());
  // The static context gets distinctive values before the new context is made, so the equal values
  // read back below must have come from it and not from a default.
  staticContext.setNSResolver(&scope);
  staticContext.setDefaultElementAndTypeNS(u"urn:e");
  staticContext.setProjection(false);
  std::unique_ptr<DynamicContext> fresh(staticContext.createDynamicContext(XMLPlatformUtils::fgMemoryManager));
  // One for the fixture's context and one for fresh.
  EXPECT_EQ(config.dynamicContextsPopulated, 2);
  EXPECT_EQ(fresh->getContextItem(), nullptr);
  EXPECT_EQ(fresh->getContextPosition(), 1u);
  EXPECT_EQ(fresh->getContextSize(), 1u);
  // Variables live in a store of the execution's own, which at the start is both the current and
  // the global store.
  EXPECT_NE(fresh->getVariableStore(), staticContext.getVariableStore());
  EXPECT_EQ(fresh->getVariableStore(), fresh->getGlobalVariableStore());
  EXPECT_GE(fresh->getCurrentTime(), before);
  EXPECT_EQ(fresh->getNSResolver(), &scope);
  EXPECT_EQ(utf8(fresh->getDefaultElementAndTypeNS()), "urn:e");
  EXPECT_FALSE(fresh->getProjection());
  EXPECT_EQ(fresh->getItemFactory(), staticContext.getItemFactory());
  // The document cache is derived from the static context's cache and not shared with it. The
  // count is 2 because the fixture's context derived one as well.
  EXPECT_NE(fresh->getDocumentCache(), staticContext.getDocumentCache());
  EXPECT_EQ(static_cast<vt::TestDocumentCache*>(staticContext.getDocumentCache())->derivedCaches, 2);
  EXPECT_EQ(fresh->getConfiguration(), &config);
}

using Operation = std::function<void(XQDynamicContextImpl&)>;
// The operation takes the context as a parameter because the tables are built at namespace scope,
// before a fixture exists. The name only labels a failure.
struct RefusedCase {
  const char* name;
  Operation operation;
};

// At namespace scope so that a lambda without captures can use it.
const StaticType anyType(StaticType::ITEM_TYPE);

// Every change of the static context a proxy refuses, and every read it cannot answer.
const RefusedCase refusedChanges[] = {
    {"setContextItemType", [](XQDynamicContextImpl& c) { c.setContextItemType(anyType); }},
    {"setXPath1CompatibilityMode", [](XQDynamicContextImpl& c) { c.setXPath1CompatibilityMode(true); }},
    {"setNamespaceBinding", [](XQDynamicContextImpl& c) { c.setNamespaceBinding(u"p", u"urn:p"); }},
    {"setDefaultFuncNS", [](XQDynamicContextImpl& c) { c.setDefaultFuncNS(u"urn:f"); }},
    {"setModuleResolver", [](XQDynamicContextImpl& c) { c.setModuleResolver(nullptr); }},
    {"addSchemaLocation", [](XQDynamicContextImpl& c) { c.addSchemaLocation(u"urn:s", nullptr, nullptr); }},
    {"getVariableTypeStore", [](XQDynamicContextImpl& c) { c.getVariableTypeStore(); }},
    {"addTemplate", [](XQDynamicContextImpl& c) { c.addTemplate(nullptr); }},
    {"addCustomFunction", [](XQDynamicContextImpl& c) { c.addCustomFunction(nullptr); }},
    {"removeCustomFunction", [](XQDynamicContextImpl& c) { c.removeCustomFunction(nullptr); }},
    {"setExternalFunctionResolver", [](XQDynamicContextImpl& c) { c.setExternalFunctionResolver(nullptr); }},
    {"addExternalFunction", [](XQDynamicContextImpl& c) { c.addExternalFunction(nullptr); }},
    {"addCollation", [](XQDynamicContextImpl& c) { c.addCollation(nullptr); }},
    {"setBaseURI", [](XQDynamicContextImpl& c) { c.setBaseURI(u"http://example.com/"); }},
    {"setNodeSetOrdering", [](XQDynamicContextImpl& c) { c.setNodeSetOrdering(StaticContext::NODES_UNORDERED); }},
    {"setConstructionMode", [](XQDynamicContextImpl& c) { c.setConstructionMode(StaticContext::CONSTRUCT_STRIP); }},
    {"setPreserveBoundarySpace", [](XQDynamicContextImpl& c) { c.setPreserveBoundarySpace(true); }},
    {"setDefaultFLWOROrderingMode",
     [](XQDynamicContextImpl& c) { c.setDefaultFLWOROrderingMode(StaticContext::EMPTY_SORTS_GREATEST); }},
    {"setInheritNamespaces", [](XQDynamicContextImpl& c) { c.setInheritNamespaces(false); }},
    {"setPreserveNamespaces", [](XQDynamicContextImpl& c) { c.setPreserveNamespaces(false); }},
    {"setRevalidationMode",
     [](XQDynamicContextImpl& c) { c.setRevalidationMode(DocumentCacheEnums::VALIDATION_STRICT); }},
    {"setModule", [](XQDynamicContextImpl& c) { c.setModule(nullptr); }},
    {"setDoLintWarnings", [](XQDynamicContextImpl& c) { c.setDoLintWarnings(true); }},
    {"allocateTempVarName", [](XQDynamicContextImpl& c) { c.allocateTempVarName(nullptr); }},
};
// Cases are grouped by the message they raise, not by their verb. setFTCase is here because it is
// refused as not available, while getVariableTypeStore and allocateTempVarName are in the table
// above because they are refused as changes.
const RefusedCase refusedReads[] = {
    {"getContextItemType", [](XQDynamicContextImpl& c) { c.getContextItemType(); }},
    {"getXPath1CompatibilityMode", [](XQDynamicContextImpl& c) { c.getXPath1CompatibilityMode(); }},
    {"getDefaultFuncNS", [](XQDynamicContextImpl& c) { c.getDefaultFuncNS(); }},
    {"getModuleResolver", [](XQDynamicContextImpl& c) { c.getModuleResolver(); }},
    {"lookUpFunction",
     [](XQDynamicContextImpl& c) {
       // The argument list is empty, but the vector still needs an allocator, built here on the
       // context's own memory manager.
       c.lookUpFunction(nullptr, u"f", VectorOfASTNodes(VantorAllocator<ASTNode*>(c.getMemoryManager())), nullptr);
     }},
    {"getExternalFunctionResolver", [](XQDynamicContextImpl& c) { c.getExternalFunctionResolver(); }},
    {"lookUpExternalFunction", [](XQDynamicContextImpl& c) { c.lookUpExternalFunction(nullptr, u"f", 0); }},
    {"getNodeSetOrdering", [](XQDynamicContextImpl& c) { c.getNodeSetOrdering(); }},
    {"getPreserveBoundarySpace", [](XQDynamicContextImpl& c) { c.getPreserveBoundarySpace(); }},
    {"getDefaultFLWOROrderingMode", [](XQDynamicContextImpl& c) { c.getDefaultFLWOROrderingMode(); }},
    {"getRevalidationMode", [](XQDynamicContextImpl& c) { c.getRevalidationMode(); }},
    {"getModule", [](XQDynamicContextImpl& c) { c.getModule(); }},
    {"getDoLintWarnings", [](XQDynamicContextImpl& c) { c.getDoLintWarnings(); }},
    {"setFTCase", [](XQDynamicContextImpl& c) { c.setFTCase(StaticContext::FT_UPPERCASE); }},
};

// Walks the half-open range from begin to end. The checks are non-fatal, so one wrong case does
// not hide the next, but an exception of another type leaves the loop and ends the test.
void expectRefusals(XQDynamicContextImpl& context, const RefusedCase* begin, const RefusedCase* end,
                    const std::string& reason) {
  for (const RefusedCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    try {
      c->operation(context);
      // Reached only when the operation returned normally.
      ADD_FAILURE() << "not refused";
    } catch (const ContextException& e) {
      EXPECT_EQ(utf8(e.getReason()), reason);
      EXPECT_EQ(utf8(e.getOperation()), "XQDynamicContextImpl");
      EXPECT_EQ(e.getQueryLine(), 0u);
    }
  }
}

TEST_F(XQDynamicContextImplTest, RefusedStaticOperationsRaiseTheirTextAndChangeNothing) {
  // Pins the tables at 24 changes plus 14 reads, so a case lost in an edit fails here. Adding a
  // case means raising this number.
  EXPECT_EQ(std::size(refusedChanges) + std::size(refusedReads), 38u);
  // Taken before both tables run and compared once after them, so a difference says that some
  // operation leaked but not which one.
  const std::string before = staticState();
  expectRefusals(*context, std::begin(refusedChanges), std::end(refusedChanges),
                 "You cannot change the static context when using a proxying dynamic context");
  expectRefusals(*context, std::begin(refusedReads), std::end(refusedReads),
                 "The static context is not available from a proxying dynamic context");
  EXPECT_EQ(staticState(), before);
}

TEST_F(XQDynamicContextImplTest, EvaluationReadsAreForwardedToTheStaticContext) {
  // These values are set after the fixture created the dynamic context. A copy taken at creation
  // would miss them, so the reads below show that each call is forwarded.
  staticContext.setFTCase(StaticContext::FT_LOWERCASE);
  staticContext.setBaseURI(u"http://example.com/q");
  staticContext.setConstructionMode(StaticContext::CONSTRUCT_STRIP);
  staticContext.setInheritNamespaces(false);
  staticContext.setPreserveNamespaces(false);
  // Its address serves as a distinct pointer value for the template lookup; the test compares it
  // and does not call through it.
  int marker = 0;
  XQUserFunction* main = reinterpret_cast<XQUserFunction*>(&marker);
  staticContext.addNamedTemplate(nullptr, u"main", main, nullptr);

  EXPECT_EQ(context->getFTCase(), StaticContext::FT_LOWERCASE);
  EXPECT_EQ(utf8(context->getBaseURI()), "http://example.com/q");
  EXPECT_EQ(context->getConstructionMode(), StaticContext::CONSTRUCT_STRIP);
  EXPECT_FALSE(context->getInheritNamespaces());
  EXPECT_FALSE(context->getPreserveNamespaces());
  EXPECT_EQ(context->getLanguage(), VantorEnums::LANG_XQUERY);
  EXPECT_EQ(context->lookUpNamedTemplate(nullptr, u"main"), main);
  // Compares addresses, so the rules must be the same object and not an equal copy.
  EXPECT_EQ(&context->getTemplateRules(), &staticContext.getTemplateRules());
  EXPECT_TRUE(context->isTypeOrDerivedFromType(u"urn:t", u"a", u"urn:t", u"a"));
  EXPECT_TRUE(context->resolveModuleURI(u"urn:m")->empty());
  EXPECT_EQ(context->getCollation(CodepointCollation::getCodepointCollationName(), nullptr),
            staticContext.getDefaultCollation(nullptr));
  // The caller owns the module context. The count is 1 and not 2 because the fixture constructs
  // its own static context directly, which does not add to this counter.
  std::unique_ptr<StaticContext> module(context->createModuleContext(XMLPlatformUtils::fgMemoryManager));
  EXPECT_EQ(config.staticContextsPopulated, 1);
}

TEST_F(XQDynamicContextImplTest, ItsOwnSettingsLeaveTheStaticContextAlone) {
  VantorNSResolverImpl scope(context->getMemoryManager());
  context->setNSResolver(&scope);
  context->setDefaultElementAndTypeNS(u"urn:e");
  context->setProjection(false);
  // An unknown collation name is accepted here; the error comes only when the default collation is
  // asked for, as the expectation below shows.
  context->setDefaultCollation(u"urn:none");
  EXPECT_NE(staticContext.getNSResolver(), &scope);
  EXPECT_EQ(staticContext.getDefaultElementAndTypeNS(), nullptr);
  EXPECT_TRUE(staticContext.getProjection());
  EXPECT_NE(staticContext.getDefaultCollation(nullptr), nullptr);
  EXPECT_EQ(vt::errorReason([&] { context->getDefaultCollation(nullptr); }),
            "The requested collation ('urn:none') is not defined [err:FOCH0002]");
  context->setDefaultCollation(CodepointCollation::getCodepointCollationName());
  EXPECT_EQ(context->getDefaultCollation(nullptr), staticContext.getDefaultCollation(nullptr));
  EXPECT_EQ(vt::errorReason([&] { context->getUriBoundToPrefix(u"q", nullptr); }),
            "No namespace for prefix 'q' [err:XPST0081]");
  // The call is repeated because errorReason yields only the text, and the operation name has to
  // be read from the exception. That the call raises is already checked just above.
  try {
    context->getUriBoundToPrefix(u"q", nullptr);
  } catch (const NamespaceLookupException& e) {
    EXPECT_EQ(utf8(e.getOperation()), "XQDynamicContextImpl::getUriBoundToPrefix");
  }
}

TEST_F(XQDynamicContextImplTest, ResolversAreAskedNewestFirstThenTheDefault) {
  std::vector<std::string> log;
  context->setDefaultURIResolver(new LoggingResolver("default", &log, true), /*adopt=*/true);
  LoggingResolver a("A", &log, false);
  LoggingResolver b("B", &log, false);
  context->registerURIResolver(&a, /*adopt=*/false);
  // A null registration must be ignored: it sits between A and B without stopping the walk, even
  // with adopt set.
  context->registerURIResolver(nullptr, /*adopt=*/true);
  context->registerURIResolver(&b, /*adopt=*/false);

  // A and B decline and add nothing, so the result holds the default resolver's item alone.
  EXPECT_EQ(items(context->resolveDocument(u"d.xml", nullptr, nullptr)), "default");
  EXPECT_EQ(join(log), "document B, document A, document default");
  log.clear();
  EXPECT_EQ(items(context->resolveDefaultCollection(nullptr)), "default");
  EXPECT_EQ(join(log), "default collection B, default collection A, default collection default");
  log.clear();
  EXPECT_TRUE(context->putDocument(Node::Ptr(), u"d.xml"));  // the default resolver's answer
  EXPECT_EQ(join(log), "put B, put A, put default");

  log.clear();
  // C is registered last and so is asked first. It handles the question, which keeps B, A and the
  // default out of the log.
  LoggingResolver handling("C", &log, true);
  context->registerURIResolver(&handling, /*adopt=*/false);
  EXPECT_EQ(items(context->resolveCollection(u"c", nullptr, nullptr)), "C");
  EXPECT_TRUE(context->putDocument(Node::Ptr(), u"d.xml"));
  EXPECT_EQ(join(log), "collection C, put C");

  log.clear();
  // An adopted default is deleted as soon as it is replaced. Doing it here also matters for
  // lifetime: the context is a fixture member and outlives the local log that the resolver's
  // destructor writes to.
  context->setDefaultURIResolver(nullptr, /*adopt=*/false);
  EXPECT_EQ(join(log), "delete default");

  // With no resolver and no default, a put reports false and a document lookup gives an empty
  // sequence instead of raising an error.
  std::unique_ptr<DynamicContext> bare(staticContext.createDynamicContext(XMLPlatformUtils::fgMemoryManager));
  EXPECT_FALSE(bare->putDocument(Node::Ptr(), u"d.xml"));
  EXPECT_TRUE(bare->resolveDocument(u"d.xml", nullptr, nullptr).isEmpty());
}

TEST_F(XQDynamicContextImplTest, AResolverErrorGetsTheLocationOfTheCall) {
  std::vector<std::string> log;
  LoggingResolver failing("F", &log, false);
  // The null location means the error starts without a position, so the line and column caught
  // below must have been filled in by the context.
  failing.raise = [] { VANTOR_RAISE(DynamicErrorException, u"test", u"no document [err:FODC0002]", nullptr); };
  context->registerURIResolver(&failing, /*adopt=*/false);
  const LocationInfo where(u"q.xq", 4, 2);
  try {
    context->resolveDocument(u"d.xml", &where, nullptr);
    FAIL() << "the resolver's error must pass";
  } catch (const DynamicErrorException& e) {
    EXPECT_EQ(e.getQueryLine(), 4u);
    EXPECT_EQ(e.getQueryColumn(), 2u);
  }
  const LocationInfo inner(u"r.xq", 9, 9);
  failing.raise = [&] { VANTOR_RAISE(DynamicErrorException, u"test", u"no document [err:FODC0002]", &inner); };
  try {
    context->resolveCollection(u"c", &where, nullptr);
    FAIL() << "the resolver's error must pass";
  } catch (const DynamicErrorException& e) {
    EXPECT_EQ(e.getQueryLine(), 9u);
  }

  static_cast<vt::TestDocumentCache*>(context->getDocumentCache())->parseHook = [] {
    VANTOR_RAISE(XMLParseException, u"test", u"not well-formed", nullptr);
  };
  // The length 2 leaves out the terminating zero. The source does not adopt the buffer, which
  // suits a string literal.
  MemBufInputSource source(reinterpret_cast<const XMLByte*>("<a"), 2, "mem");
  try {
    context->parseDocument(source, &where, nullptr);
    FAIL() << "the parse error must pass";
  } catch (const XMLParseException& e) {
    EXPECT_EQ(e.getQueryLine(), 4u);
  }
}

TEST_F(XQDynamicContextImplTest, AdoptedResolversAreDeletedLastRegisteredFirst) {
  std::vector<std::string> log;
  // Registered between the two adopted resolvers without being adopted. A "delete kept" entry in
  // the comparison below would mean the context deleted an object on the stack.
  LoggingResolver kept("kept", &log, false);
  {
    // The inner scope ends the context's life while the log and kept still exist, so its deletions
    // can be read afterwards.
    std::unique_ptr<DynamicContext> owner(staticContext.createDynamicContext(XMLPlatformUtils::fgMemoryManager));
    owner->registerURIResolver(new LoggingResolver("first", &log, false), /*adopt=*/true);
    owner->registerURIResolver(&kept, /*adopt=*/false);
    owner->registerURIResolver(new LoggingResolver("last", &log, false), /*adopt=*/true);
    owner->setDefaultURIResolver(new LoggingResolver("default", &log, false), /*adopt=*/true);
  }
  EXPECT_EQ(join(log), "delete last, delete first, delete default");
}

TEST_F(XQDynamicContextImplTest, ExternalVariablesBindInTheDefaultStoreUntilCleared) {
  // A name without a prefix is bound under no namespace, which is why it is read back with a null
  // URI.
  context->setExternalVariable(u"x", Result(Item::Ptr(vt::TestAtomic::make(u"1"))));
  context->setExternalVariable(u"urn:a", u"y", Result(Item::Ptr(vt::TestAtomic::make(u"2"))));
  // Binding the same name again replaces the value: 3 is read back and 2 is gone.
  context->setExternalVariable(u"urn:a", u"y", Result(Item::Ptr(vt::TestAtomic::make(u"3"))));
  // In the form without a URI argument, a prefix in the name is resolved through the context, so
  // an unknown one raises an error.
  EXPECT_EQ(vt::errorReason([&] { context->setExternalVariable(u"p:x", Result()); }),
            "No namespace for prefix 'p' [err:XPST0081]");

  VarStoreImpl inner(context->getMemoryManager(), nullptr);
  // Changes only the current store. The external variables stay in the global store and do not
  // show up in inner.
  context->setVariableStore(&inner);
  const VariableStore* globals = context->getGlobalVariableStore();
  EXPECT_EQ(value(globals, nullptr, u"x"), "1");
  EXPECT_EQ(value(globals, u"urn:a", u"y"), "3");
  EXPECT_EQ(value(&inner, nullptr, u"x"), "<unbound>");

  VantorNSResolverImpl scope(context->getMemoryManager());
  context->setNSResolver(&scope);
  // Item, position 4 and size 9 differ from the starting values, so the reset below can be seen.
  context->setContextItem(vt::TestAtomic::make(u"item"));
  context->setContextPosition(4);
  context->setContextSize(9);
  // Also makes the context let go of inner and scope, which are locals that it would otherwise
  // outlive. Position and size return to 1, not 0.
  context->clearDynamicContext();
  EXPECT_EQ(value(context->getGlobalVariableStore(), nullptr, u"x"), "<unbound>");
  EXPECT_EQ(context->getVariableStore(), context->getGlobalVariableStore());
  EXPECT_EQ(context->getNSResolver(), staticContext.getNSResolver());
  EXPECT_EQ(context->getContextItem(), nullptr);
  EXPECT_EQ(context->getContextPosition(), 1u);
  EXPECT_EQ(context->getContextSize(), 1u);
}

TEST_F(XQDynamicContextImplTest, TheImplicitTimezoneIsTheHostsUntilOneIsSet) {
  const ATDurationOrDerived::Ptr utc = context->getImplicitTimezone();
  // Holds when the process runs in a zone with zero offset.
  EXPECT_EQ(utf8(utc->asString(context.get())), "PT0S");
  // The same object comes back, so the timezone is worked out once and then kept.
  EXPECT_EQ(context->getImplicitTimezone(), utc);
  context->clearDynamicContext();
  // Clearing drops the kept value. Since utc still holds the first object, its address cannot be
  // reused, and a different pointer proves a new computation.
  EXPECT_NE(context->getImplicitTimezone(), utc);

  const std::string savedTZ = std::getenv("TZ");
  // In a POSIX TZ string the sign counts west of UTC as positive, the reverse of the duration.
  // "XST-5:30" is thus 5 hours 30 minutes ahead and gives PT5H30M, while "EST5" is 5 hours behind
  // and gives -PT5H.
  const struct {
    const char* zone;
    const char* offset;
  } zones[] = {{"XST-5:30", "PT5H30M"}, {"EST5", "-PT5H"}, {"XST-14", "PT14H"}};
  for (const auto& zone : zones) {
    SCOPED_TRACE(zone.zone);
    setenv("TZ", zone.zone, 1);
    // Makes the C library take up the changed variable.
    tzset();
    // Without this the offset kept from the previous zone would be returned again.
    context->clearDynamicContext();
    EXPECT_EQ(utf8(context->getImplicitTimezone()->asString(context.get())), zone.offset);
  }
  // The environment belongs to the whole process, so later tests would otherwise run in the last
  // zone of the table.
  setenv("TZ", savedTZ.c_str(), 1);
  tzset();
}

TEST_F(XQDynamicContextImplTest, AnInvalidImplicitTimezoneIsRefusedAndTheOldOneKept) {
  // Each call makes a new object, so comparing pointers later shows exactly which duration the
  // context holds.
  const auto dayTimeDuration = [&](const XMLCh* text) {
    return ATDurationOrDerived::Ptr(new ATDurationOrDerivedImpl(
        SchemaSymbols::fgURI_SCHEMAFORSCHEMA, ATDurationOrDerived::fgDT_DAYTIMEDURATION, text, context.get()));
  };
  // Negative and not zero, so that falling back to another value after a refusal would be noticed.
  const ATDurationOrDerived::Ptr kept = dayTimeDuration(u"-PT5H30M");
  context->setImplicitTimezone(kept);
  const char* const range = "Timezone outside of valid range created [err:FODT0003]";
  const char* const minutes = "Timezone must have an integral number of minutes [err:FODT0003]";
  // The limits are inclusive: PT14H passes and PT14H1M does not. The range is tested before whole
  // minutes, so PT14H0.5S, which breaks both rules, gives the range message, while PT5H0.5S gives
  // the minutes message. P1D is 24 hours and so out of range. The last case has more hours than a
  // 64-bit integer can hold and must be refused, not wrapped into a valid value.
  const struct {
    const char16_t* text;
    const char* reason;  // nullptr: accepted
  } cases[] = {
      {u"PT14H", nullptr},
      {u"-PT14H", nullptr},
      {u"PT0S", nullptr},
      {u"PT13H59M", nullptr},
      {u"PT14H1M", range},
      {u"-PT14H1M", range},
      {u"PT14H0.5S", range},
      {u"P1D", range},
      {u"P1Y", range},
      {u"PT30S", minutes},
      {u"PT5H0.5S", minutes},
      {u"-PT1M1S", minutes},
      {u"PT99999999999999999999H", range},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8(c.text));
    const ATDurationOrDerived::Ptr candidate = dayTimeDuration(c.text);
    // An empty reason means that nothing was raised.
    const std::string reason = vt::errorReason([&] { context->setImplicitTimezone(candidate); });
    if (c.reason == nullptr) {
      EXPECT_EQ(reason, "");
      EXPECT_EQ(context->getImplicitTimezone(), candidate);
      // Restores the known value, so a refused case that follows is compared with kept and not
      // with the last accepted candidate.
      context->setImplicitTimezone(kept);
      continue;
    }
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(context->getImplicitTimezone(), kept);
  }
}

TEST_F(XQDynamicContextImplTest, AModuleDynamicContextSharesVariablesResolversAndListeners) {
  std::vector<std::string> log;
  // Only the default handles a question, so a lookup through the module context has to walk the
  // whole chain.
  LoggingResolver a("A", &log, false), b("B", &log, false), fallback("default", &log, true);
  context->registerURIResolver(&a, /*adopt=*/false);
  context->registerURIResolver(&b, /*adopt=*/false);
  context->setDefaultURIResolver(&fallback, /*adopt=*/false);
  context->setExternalVariable(nullptr, u"x", Result(Item::Ptr(vt::TestAtomic::make(u"shared"))));
  // The log's address stands for a frame; it is only passed along and compared.
  const StackFrame* frame = reinterpret_cast<const StackFrame*>(&log);
  context->setStackFrame(frame);
  // Declared outside the block so that it outlives the module context made from it.
  XQContextImpl moduleStatic(&config, VantorEnums::LANG_XQUERY, XMLPlatformUtils::fgMemoryManager);
  {
    std::unique_ptr<DynamicContext> module(
        context->createModuleDynamicContext(&moduleStatic, XMLPlatformUtils::fgMemoryManager));
    EXPECT_EQ(config.dynamicContextsPopulated, 2);
    EXPECT_EQ(module->getMemoryManager(), context->getMemoryManager());
    // The stores are the same object, so a variable set through either context is seen by both.
    EXPECT_EQ(module->getGlobalVariableStore(), context->getGlobalVariableStore());
    EXPECT_EQ(value(module->getVariableStore(), nullptr, u"x"), "shared");
    EXPECT_EQ(module->getDefaultURIResolver(), &fallback);
    EXPECT_EQ(module->getStackFrame(), frame);
    EXPECT_EQ(items(module->resolveDocument(u"d.xml", nullptr, nullptr)), "default");
    EXPECT_EQ(join(log), "document B, document A, document default");
    // Set through the module context and read from the main one after the module context is gone,
    // which shows that the store does not die with it.
    module->setExternalVariable(nullptr, u"y", Result(Item::Ptr(vt::TestAtomic::make(u"back"))));
  }
  EXPECT_EQ(value(context->getGlobalVariableStore(), nullptr, u"y"), "back");
  // No new entry: destroying the module context deleted none of the shared resolvers.
  EXPECT_EQ(join(log), "document B, document A, document default");
}

/// Counts its deletion.
class CountingCache : public vt::TestDocumentCache {
public:
  // The counter is borrowed and must outlive the context that owns the cache.
  explicit CountingCache(int* deleted) : deleted_(deleted) {}
  ~CountingCache() override { ++*deleted_; }

private:
  int* deleted_;
};

TEST_F(XQDynamicContextImplTest, GivenCachesAndFactoriesAreDeletedWithTheContextOnce) {
  int deleted = 0;
  {
    std::unique_ptr<DynamicContext> owner(staticContext.createDynamicContext(XMLPlatformUtils::fgMemoryManager));
    CountingCache* first = new CountingCache(&deleted);
    // Handing over first, then another cache, then first again tests two rules: a replaced cache
    // must stay alive, since it may be put back, and a pointer given twice must be owned once.
    owner->setDocumentCache(first);
    owner->setDocumentCache(new CountingCache(&deleted));
    owner->setDocumentCache(first);
    owner->setItemFactory(new vt::TestItemFactory());
    EXPECT_EQ(owner->getDocumentCache(), first);
    // Putting the static context's own back hands nothing over.
    owner->setItemFactory(staticContext.getItemFactory());
    owner->setDocumentCache(staticContext.getDocumentCache());
  }
  // One deletion for each of the two caches. A leak would give less than 2, and deleting first
  // twice would give more.
  EXPECT_EQ(deleted, 2);
}

TEST_F(XQDynamicContextImplTest, FactoriesAndTheInterruptTestAreTheConfigurations) {
  // The test configuration returns null for both factories, so the counters below are what shows
  // that it was asked.
  EXPECT_EQ(context->createSequenceBuilder(), nullptr);
  EXPECT_EQ(context->createUpdateFactory(), nullptr);
  EXPECT_EQ(config.sequenceBuildersMade, 1);
  EXPECT_EQ(config.updateFactoriesMade, 1);
  // An error raised by the configuration's interrupt test must pass through testInterrupt
  // unchanged, since that is how a running query is stopped.
  config.interruptHook = [] { VANTOR_RAISE(DynamicErrorException, u"test", u"stopped", nullptr); };
  EXPECT_EQ(vt::errorReason([&] { context->testInterrupt(); }), "stopped");
  EXPECT_EQ(config.interruptTests, 1);
}

}  // namespace
