// Every allocation of the arena-backed context objects may fail: each failure
// raises the arena's out-of-memory error and leaves nothing behind.
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/context/VantorNSResolver.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/exceptions/VantorException.hpp>
#include <vantor/memory/ProxyMemoryManager.hpp>
#include <vantor/runtime/Sequence.hpp>

#include "support/TestItems.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fills a variable store, a namespace resolver and a sequence from one arena, with enough entries
// that an allocation can fail at many points. The test below repeats this run, moving the failure
// one allocation further each time, until a run completes. An error skips the delete and the
// release written here, so whatever is left has to go with the arena.
void exercise(XPath2MemoryManager& mm) {
  StaticAnalysis analysis(&mm);
  VariableTypeStore* store = mm.createVariableTypeStore();
  store->addLogicalBlockScope();
  for (int i = 0; i < 40; ++i) {
    const std::string name = "v" + std::to_string(i);
    // The 40 names are spread over three URIs: v4 goes to urn:1, since 4 % 3 is 1.
    store->declareVar(mm.getPooledString(("urn:" + std::to_string(i % 3)).c_str()), mm.getPooledString(name.c_str()),
                      analysis);
    analysis.variableUsed(nullptr, mm.getPooledString(name.c_str()));
  }
  store->removeScope();
  delete store;

  VantorNSResolver* resolver = mm.createNSResolver(nullptr);
  for (int i = 0; i < 30; ++i)
    resolver->addNamespaceBinding(mm.getPooledString(("p" + std::to_string(i)).c_str()), u"urn:x");
  resolver->release();

  Sequence items(&mm);
  for (int i = 0; i < 40; ++i) items.addItem(vt::TestAtomic::make(u"item"));
}

TEST(AllocationFailure, ContextObjectsSurviveEveryFailedAllocation) {
  for (std::size_t n = 1;; ++n) {
    SCOPED_TRACE(n);
    vt::FailingMemoryManager outer;
    bool completed = false;
    {
      ProxyMemoryManager mm(&outer);
      outer.failAt(n);
      try {
        exercise(mm);
        completed = true;
      } catch (const VantorException& e) {
        EXPECT_EQ(e.getCode(), 54);
      }
    }
    // Read after the inner block has destroyed the arena, since blocks it still held would count
    // as live.
    EXPECT_EQ(outer.live(), 0u);
    if (completed) break;
  }
}

}  // namespace
