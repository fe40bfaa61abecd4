// The compiled query: pull and push execution, the context item, the
// position fix of pushed errors, and the query plan.
#include <vantor/simple-api/XQQuery.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/VariableStore.hpp>
#include <vantor/events/EventSerializer.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/simple-api/ModuleCache.hpp>
#include <vantor/simple-api/Vantor.hpp>

#include "support/TestSupport.hpp"
#include "support/TreeBuilder.hpp"

#include <xercesc/framework/MemBufFormatTarget.hpp>

#include <gtest/gtest.h>

#include <string>

// Executes compiled queries in both forms, pulling items from a Result and pushing events into an
// EventSerializer, and compares what the two deliver. The usual order is to parse, create a
// dynamic context from the query, execute and then read. The query is declared before its context,
// so the context is destroyed first. Some tests swap or remove the parsed body to reach cases that
// query text does not give, and the last two look at the plan and the module cache without
// executing anything.
XERCES_CPP_NAMESPACE_USE

namespace vt {
namespace {

// Returns the pushed output as text, copied out by length before the local target goes away. An
// error raised during the push leaves through here and the partial output is dropped.
std::string pushed(const XQQuery& query, DynamicContext* context) {
  MemBufFormatTarget target;
  EventSerializer serializer("UTF-8", "1.0", &target, XMLPlatformUtils::fgMemoryManager);
  // Puts each top-level item on a line of its own, which gives "4\n6\n" for the items 4 and 6.
  serializer.setLineEndsAtTopLevel(true);
  query.execute(&serializer, context);
  return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}

TEST(XQQuery, PullAndPushGiveTheSameItemsAndTheQueryRunsAgain) {
  AutoDelete<XQQuery> query(Vantor::parse(u"for $x in (1, 2, 3) where $x gt 1 return $x * 2"));
  // The second round repeats everything on a new context, so a compiled query that kept state from
  // its first run would show up here.
  for (int run = 0; run < 2; ++run) {
    AutoDelete<DynamicContext> context(query->createDynamicContext());
    EXPECT_EQ(pushed(*query, context.get()), "4\n6\n");
    Result result = query->execute(context.get());
    std::string items;
    for (Item::Ptr item = result->next(context.get()); item.notNull(); item = result->next(context.get()))
      items += utf8(item->asString(context.get())) + ";";
    EXPECT_EQ(items, "4;6;");
  }
}

TEST(XQQuery, TheContextItemFormIsSeenByTheBody) {
  AutoDelete<XQQuery> query(Vantor::parse(u". treat as xs:string"));
  AutoDelete<DynamicContext> context(query->createDynamicContext());
  // No context item has been set yet, so evaluating "." fails. The same context is then used again
  // for the run that supplies one.
  EXPECT_EQ(errorCode([&] { pushed(*query, context.get()); }), "XPDY0002");
  const Item::Ptr item = context->getItemFactory()->createString(u"ctx", context.get());
  Result result = query->execute(item, context.get());
  EXPECT_EQ(utf8(result->next(context.get())->asString(context.get())), "ctx");
}

TEST(XQQuery, APushedErrorWithoutAPlaceGetsLineOneOfTheFileAndLosesItsKind) {
  AutoDelete<XQQuery> query(Vantor::parse(u"1", nullptr, u"body.xq"));
  TreeBuilder build(query->getStaticContext());
  build.at(0, 0);
  query->setQueryBody(build.throwing("FOER0000"));
  AutoDelete<DynamicContext> context(query->createDynamicContext());
  try {
    pushed(*query, context.get());
    FAIL() << "nothing raised";
  } catch (const DynamicErrorException&) {
    // This handler has to come before the one for XQException, which would also take the derived
    // kind and hide the difference.
    FAIL() << "raised as the kind it was made as";
  } catch (const XQException& e) {
    EXPECT_EQ(utf8(e.getQueryFile()), "body.xq");
    EXPECT_EQ(e.getQueryLine(), 1u);
    EXPECT_EQ(e.getQueryColumn(), 1u);
    EXPECT_NE(utf8(e.getReason()).find("[err:FOER0000]"), std::string::npos);
  }
  // The pull form reports as raised.
  const RaisedError pulled = raised([&] { query->execute(context.get())->next(context.get()); });
  EXPECT_EQ(pulled.type, "DynamicErrorException");
  EXPECT_EQ(pulled.line, 0u);
  // The builder is destroyed before the query, being declared after it, so the query must not
  // still point at the body the builder made.
  query->setQueryBody(nullptr);
}

TEST(XQQuery, WithoutABodyNothingIsPushedNotEvenTheEnd) {
  AutoDelete<XQQuery> query(Vantor::parse(u"1"));
  query->setQueryBody(nullptr);
  AutoDelete<DynamicContext> context(query->createDynamicContext());
  // Counts the calls instead of passing them to the serializer, since the point is whether
  // endEvent is called at all.
  struct Ends : EventSerializer {
    using EventSerializer::EventSerializer;
    int ends = 0;
    void endEvent() override { ++ends; }
  };
  MemBufFormatTarget target;
  Ends events(&target, XMLPlatformUtils::fgMemoryManager);
  query->execute(&events, context.get());
  EXPECT_EQ(events.ends, 0);
  // Pulling without a body gives an empty result, not an error.
  EXPECT_TRUE(query->execute(context.get())->next(context.get()).isNull());
}

TEST(XQQuery, ATemplateNameIsBoundAsAnUntypedValue) {
  AutoDelete<XQQuery> query(Vantor::parse(u"1"));
  AutoDelete<DynamicContext> context(query->createDynamicContext());
  // The returned result is not read: the name is bound by the call itself and can be looked up in
  // the global variables straight away.
  query->execute(u"main", context.get());
  Result bound = context->getGlobalVariableStore()->getVar(u"http://vantor.invalid/Functions", u"name");
  const Item::Ptr name = bound->next(context.get());
  ASSERT_TRUE(name.notNull());
  EXPECT_EQ(utf8(name->asString(context.get())), "main");
  // The text "main" would look the same for an xs:string, so the primitive type is compared too.
  // The cast relies on the bound item being atomic.
  EXPECT_EQ(static_cast<const AnyAtomicType*>(name.get())->getPrimitiveTypeIndex(), AnyAtomicType::AOT_UNTYPED_ATOMIC);
}

TEST(XQQuery, ThePlanOfAQueryIsItsBodyInsideTheQueryElement) {
  AutoDelete<XQQuery> query(Vantor::parse(u"1"));
  // The literal is printed in double notation, 1.0E0, while its type stays xs:integer. The whole
  // text is compared, including indentation and the final line end.
  EXPECT_EQ(query->getQueryPlan(),
            "<XQuery>\n"
            "  <NumericLiteral value=\"1.0E0\" type=\"{http://www.w3.org/2001/XMLSchema}integer\"/>\n"
            "</XQuery>\n");
}

TEST(XQQuery, ModulesOfOneNamespaceAreChainedBehindTheFirst) {
  // Without the built-in modules, which would be cached too.
  AutoDelete<XQQuery> main(Vantor::parse(u"1", nullptr, nullptr, Vantor::PARSE_SKIP_BUILTIN_MODULES));
  // Owned by main. The modules below are given this same cache and so must not claim it as theirs.
  ModuleCache* cache = main->getModuleCache();
  EXPECT_TRUE(main->ownsModuleCache());
  XQQuery* modules[2];
  const XMLCh* files[] = {u"a.xq", u"b.xq"};
  for (int i = 0; i < 2; ++i) {
    // The cache owns each module, and each module its context.
    modules[i] = new XQQuery(Vantor::createContext(), /*contextOwned=*/true, cache);
    EXPECT_FALSE(modules[i]->ownsModuleCache());
    modules[i]->setIsLibraryModule(true);
    modules[i]->setModuleTargetNamespace(u"urn:m");
    modules[i]->setFile(files[i]);
    cache->put(modules[i]);
  }
  // The namespace leads to the module put in first; the second is reached through its getNext, or
  // directly by its file name.
  EXPECT_EQ(cache->getByNamespace(u"urn:m"), modules[0]);
  EXPECT_EQ(modules[0]->getNext(), modules[1]);
  EXPECT_EQ(cache->getByURI(u"b.xq"), modules[1]);
  EXPECT_EQ(cache->getByURI(u"c.xq"), nullptr);
  // Only the two library modules are counted; main owns the cache but is not an entry in it.
  EXPECT_EQ(cache->getModules().size(), 2u);
}

}  // namespace
}  // namespace vt
