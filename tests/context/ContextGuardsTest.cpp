// The scope guards put focus, variables, namespaces and the context item
// type back when an error passes.
#include <vantor/ast/StaticType.hpp>
#include <vantor/context/AutoContextInfoReset.hpp>
#include <vantor/context/AutoContextItemTypeReset.hpp>
#include <vantor/context/AutoMessageListenerReset.hpp>
#include <vantor/context/AutoNodeSetOrderingReset.hpp>
#include <vantor/context/AutoNsScopeReset.hpp>
#include <vantor/context/AutoRegexGroupStoreReset.hpp>
#include <vantor/context/AutoVariableStoreReset.hpp>
#include <vantor/context/CompileTimeContext.hpp>
#include <vantor/context/MessageListener.hpp>
#include <vantor/context/RegexGroupStore.hpp>
#include <vantor/context/impl/VantorNSResolverImpl.hpp>
#include <vantor/context/impl/VarStoreImpl.hpp>
#include <vantor/context/impl/XQContextImpl.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Item.hpp>

#include "support/TestConfiguration.hpp"
#include "support/TestItems.hpp"
#include "support/TestSupport.hpp"

#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Checks that each scope guard changes a setting of the query context for its lifetime and puts
// the old one back when an error leaves the scope. The tests share one pattern: set or note an
// outer value, run a callback under the guard through raiseUnder, then read the context again. The
// callback checks the value in force or overwrites it. The context points to the configuration, so
// config is declared first and destroyed last.
class ContextGuardsTest : public ::testing::Test {
protected:
  /// Runs `body` under a guard made by `guard` and lets the error it raises pass.
  template <class Guard>
  void raiseUnder(const std::function<Guard*()>& guard, const std::function<void()>& body) {
    try {
      // The guard has to exist before the body runs. The throw then destroys it while the stack
      // unwinds, before the handler is entered, so the caller sees the restored state as soon as
      // raiseUnder returns. An error of another type would pass through to the test.
      std::unique_ptr<Guard> scope(guard());
      body();
      throw DynamicErrorException(u"test", u"raised by the callback", nullptr, __FILE__, __LINE__);
    } catch (const DynamicErrorException&) {
    }
  }

  vt::TestConfiguration config;
  XQContextImpl context{&config, VantorEnums::LANG_XQUERY, XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager};
};

TEST_F(ContextGuardsTest, NamespaceScopeIsRestored) {
  const auto* prolog = context.getNSResolver();
  context.setDefaultElementAndTypeNS(u"urn:outer");
  // Declared outside the callback, so the resolver outlives the guard that installs it.
  VantorNSResolverImpl inner(context.getMemoryManager());
  raiseUnder<AutoNsScopeReset>([&] { return new AutoNsScopeReset(&context, &inner); },
                               [&] {
                                 EXPECT_EQ(context.getNSResolver(), &inner);
                                 // Changes the default namespace while the inner resolver is in
                                 // place; the outer value must still read urn:outer afterwards.
                                 context.setDefaultElementAndTypeNS(u"urn:inner");
                               });
  EXPECT_EQ(context.getNSResolver(), prolog);
  EXPECT_EQ(vt::utf8(context.getDefaultElementAndTypeNS()), "urn:outer");
  // With a null context, both the constructor and the destructor at the end of the test must cope.
  AutoNsScopeReset nothing(nullptr, &inner);
}

TEST_F(ContextGuardsTest, ContextItemTypeIsRestored) {
  const StaticType elements(StaticType::ELEMENT_TYPE, 0, 1);
  raiseUnder<AutoContextItemTypeReset>([&] { return new AutoContextItemTypeReset(&context, elements); },
                                       [&] {
                                         EXPECT_EQ(context.getContextItemType().getFlags(), StaticType::ELEMENT_TYPE);
                                         // Overwrites the type that the guard itself installed, so
                                         // the guard must put back the value it saved on entry.
                                         context.setContextItemType(StaticType());
                                       });
  // A fresh context has the plain item type, which is therefore the value to return to.
  EXPECT_EQ(context.getContextItemType().getFlags(), StaticType::ITEM_TYPE);
  // Without a type argument the guard installs nothing of its own; the body makes the change and
  // the guard still undoes it.
  raiseUnder<AutoContextItemTypeReset>([&] { return new AutoContextItemTypeReset(&context); },
                                       [&] { context.setContextItemType(elements); });
  EXPECT_EQ(context.getContextItemType().getFlags(), StaticType::ITEM_TYPE);
  EXPECT_EQ(context.getContextItemType().getMax(), 1u);
  AutoContextItemTypeReset nothing(nullptr, elements);
}

TEST_F(ContextGuardsTest, FocusIsRestored) {
  const Item::Ptr outer = vt::TestAtomic::make(u"outer");
  context.setContextItem(outer);
  // Position 2 and size 5 differ from the 1 and 1 set in the body, so a value that is not restored
  // shows up.
  context.setContextPosition(2);
  context.setContextSize(5);
  raiseUnder<AutoContextInfoReset>([&] { return new AutoContextInfoReset(&context); },
                                   [&] {
                                     context.setContextItem(vt::TestAtomic::make(u"inner"));
                                     context.setContextPosition(1);
                                     context.setContextSize(1);
                                   });
  EXPECT_EQ(context.getContextItem(), outer);
  EXPECT_EQ(context.getContextPosition(), 2u);
  EXPECT_EQ(context.getContextSize(), 5u);
}

TEST_F(ContextGuardsTest, VariableStoreIsRestored) {
  // Keeps the address of the store in use, because the check is that the same object comes back,
  // not an equal one.
  const VariableStore* outer = context.getVariableStore();
  VarStoreImpl inner(context.getMemoryManager(), nullptr);
  raiseUnder<AutoVariableStoreReset>([&] { return new AutoVariableStoreReset(&context, &inner); },
                                     [&] { EXPECT_EQ(context.getVariableStore(), &inner); });
  EXPECT_EQ(context.getVariableStore(), outer);
}

TEST_F(ContextGuardsTest, NodeSetOrderingIsRestored) {
  raiseUnder<AutoNodeSetOrderingReset>(
      [&] { return new AutoNodeSetOrderingReset(&context, StaticContext::NODES_UNORDERED); },
      [&] { EXPECT_EQ(context.getNodeSetOrdering(), StaticContext::NODES_UNORDERED); });
  // Ordered is what a fresh context starts with, so the guard is given the opposite setting to
  // make the change visible.
  EXPECT_EQ(context.getNodeSetOrdering(), StaticContext::NODES_ORDERED);
  AutoNodeSetOrderingReset nothing(nullptr, StaticContext::NODES_UNORDERED);
}

// Gives the test a listener that is not null, since the guard installs null and a restored null
// would prove nothing. The messages themselves are dropped.
class SilentListener : public MessageListener {
public:
  void warning(const XMLCh*, const LocationInfo*) override {}
  void trace(const XMLCh*, const Sequence&, const LocationInfo*, const DynamicContext*) override {}
};

TEST_F(ContextGuardsTest, MessageListenerIsRestored) {
  SilentListener outer;
  context.setMessageListener(&outer);
  raiseUnder<AutoMessageListenerReset>([&] { return new AutoMessageListenerReset(&context, nullptr); },
                                       [&] { EXPECT_EQ(context.getMessageListener(), nullptr); });
  EXPECT_EQ(context.getMessageListener(), &outer);
  // The listener is a local that dies before the fixture's context, so the context must not keep
  // its address.
  context.setMessageListener(nullptr);
}

// Only the address of this store matters to the test; it answers null for every group.
class NoGroups : public RegexGroupStore {
public:
  const XMLCh* getGroup(int) const override { return nullptr; }
};

TEST_F(ContextGuardsTest, RegexGroupStoreIsRestored) {
  NoGroups groups;
  raiseUnder<AutoRegexGroupStoreReset>([&] { return new AutoRegexGroupStoreReset(&context, &groups); },
                                       [&] { EXPECT_EQ(context.getRegexGroupStore(), &groups); });
  // The context starts without a group store, so null is the value to restore.
  EXPECT_EQ(context.getRegexGroupStore(), nullptr);
}

TEST_F(ContextGuardsTest, CompileTimeContextAllocatesInTheQueryArena) {
  // The wrapper provides a context of its own but shares the memory manager, so what is allocated
  // through that manager at compile time lives as long as the query's other objects.
  CompileTimeContext compileTime(&context);
  EXPECT_EQ(compileTime->getMemoryManager(), context.getMemoryManager());
  // The cast brings the address to the base type, so that both sides compare as pointers to the
  // same class.
  EXPECT_NE(compileTime.get(), static_cast<DynamicContext*>(&context));
}

}  // namespace
