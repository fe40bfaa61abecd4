// Run-time variable stores: bindings, parents, read counts and captures.
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/context/impl/SingleVarStore.hpp>
#include <vantor/context/impl/VarStoreImpl.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultBufferImpl.hpp>

#include "support/TestContext.hpp"
#include "support/TestExpressions.hpp"
#include "support/TestItems.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vt::TestAtomic;

// Exercises the run-time variable stores, mostly through the helper read(), which fetches a
// variable and drains its result into a string. setVar stores a value with the number of reads it
// must serve; getVar looks in the store's own bindings, then in the parent's, and yields an empty
// result for an unknown name. Later tests copy a store, capture used variables from another, and
// put a one-variable store in front of the context's current one. Stores are declared after their
// parents here, so they are destroyed before them.
const unsigned int UNLIMITED = ResultBufferImpl::UNLIMITED_COUNT;

class VarStoreImplTest : public ::testing::Test {
protected:
  Result value(const char16_t* text) { return Result(Item::Ptr(TestAtomic::make(text))); }
  // Each call takes one reader and so spends one of the binding's permitted reads. Items are
  // joined without a separator, so 1 and 2 become "12". An empty result is shown as "<empty>",
  // which an item with empty text would also produce.
  std::string read(const VariableStore& store, const XMLCh* uri, const XMLCh* name) {
    Result r = store.getVar(uri, name);
    std::string out;
    while (Item::Ptr item = r->next(&context)) out += vt::utf8(item->asString(&context));
    return out.empty() ? "<empty>" : out;
  }

  // Must stay ahead of mm: members are initialised in declaration order, and mm is obtained from
  // the context.
  vt::TestContext context;
  XPath2MemoryManager* mm = context.getMemoryManager();
};

TEST_F(VarStoreImplTest, UnboundVariablesAskTheParent) {
  VarStoreImpl parent(mm, nullptr);
  EXPECT_EQ(read(parent, nullptr, u"x"), "<empty>");
  parent.setVar(nullptr, u"x", value(u"p"), UNLIMITED);
  VarStoreImpl child(mm, &parent);
  EXPECT_EQ(read(child, nullptr, u"x"), "p");
  child.setVar(nullptr, u"x", value(u"c"), UNLIMITED);
  EXPECT_EQ(read(child, nullptr, u"x"), "c");
  // Setting x in the child shadows the parent's binding and does not write through to it.
  EXPECT_EQ(read(parent, nullptr, u"x"), "p");
}

TEST_F(VarStoreImplTest, NullAndEmptyURIsAddressOneBinding) {
  VarStoreImpl store(mm, nullptr);
  store.setVar(nullptr, u"x", value(u"first"), UNLIMITED);
  store.setVar(u"", u"x", value(u"second"), UNLIMITED);
  EXPECT_EQ(read(store, nullptr, u"x"), "second");
  EXPECT_EQ(read(store, u"", u"x"), "second");
  VariableNames names;
  store.getInScopeVariables(names);
  // The second setVar replaced the first entry; had null and "" been separate keys, two names
  // would be listed.
  EXPECT_EQ(names.size(), 1u);
  store.setVar(u"urn:a", u"x", value(u"other"), UNLIMITED);
  EXPECT_EQ(read(store, u"urn:a", u"x"), "other");
  EXPECT_EQ(read(store, nullptr, u"x"), "second");
}

TEST_F(VarStoreImplTest, ReadCountsLimitTheReaders) {
  int pulls = 0;
  VarStoreImpl store(mm, nullptr);
  // The result yields 1 and 2 and counts its pulls. A read count of 1 permits a single reader.
  store.setVar(nullptr, u"once", Result(new vt::CountingResult(2, &pulls)), 1);
  EXPECT_EQ(read(store, nullptr, u"once"), "12");
  // Once its reads are spent the variable looks like an empty sequence; no error is raised.
  EXPECT_EQ(read(store, nullptr, u"once"), "<empty>");

  store.setVar(nullptr, u"always", Result(new vt::CountingResult(2, &pulls)), UNLIMITED);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(read(store, nullptr, u"always"), "12");
  // Two pulls came from once and two from always. Without buffering, the four reads of always
  // would add eight and the total would be ten.
  EXPECT_EQ(pulls, 4);  // each value computed once
}

TEST_F(VarStoreImplTest, ValuesOutliveTheStoreWhileAReaderExists) {
  // Declared outside the block so that it survives the store; the reader itself has to keep the
  // buffered value alive.
  Result reader;
  {
    VarStoreImpl store(mm, nullptr);
    store.setVar(nullptr, u"x", value(u"kept"), UNLIMITED);
    reader = store.getVar(nullptr, u"x");
  }
  EXPECT_EQ(vt::utf8(reader->next(&context)->asString(&context)), "kept");
}

TEST_F(VarStoreImplTest, InScopeVariablesNewestFirstThenParent) {
  VarStoreImpl parent(mm, nullptr);
  parent.setVar(nullptr, u"p", value(u"1"), UNLIMITED);
  VarStoreImpl store(mm, &parent);
  store.setVar(nullptr, u"a", value(u"1"), UNLIMITED);
  store.setVar(u"urn:b", u"b", value(u"1"), UNLIMITED);
  VariableNames names;
  // Each entry is a pair with the URI first and the local name second.
  store.getInScopeVariables(names);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(vt::utf8(names[0].second), "b");
  EXPECT_EQ(vt::utf8(names[0].first), "urn:b");
  EXPECT_EQ(vt::utf8(names[1].second), "a");
  EXPECT_EQ(vt::utf8(names[2].second), "p");

  VarStoreImpl copy(store, mm);
  VariableNames copied;
  copy.getInScopeVariables(copied);
  EXPECT_EQ(vt::utf8(copied[0].second), "a");  // the copy lists its bindings reversed
  EXPECT_EQ(vt::utf8(copied[1].second), "b");
  // The copy points at the same parent instead of duplicating it, so that parent must outlive both
  // stores.
  EXPECT_EQ(copy.getParent(), &parent);
  EXPECT_EQ(read(copy, u"urn:b", u"b"), "1");
}

TEST_F(VarStoreImplTest, CacheVariableStoreCapturesTheUsedVariables) {
  VarStoreImpl source(mm, nullptr);
  source.setVar(nullptr, u"used", value(u"u"), UNLIMITED);
  source.setVar(nullptr, u"unused", value(u"n"), UNLIMITED);
  StaticAnalysis analysis(mm);
  analysis.variableUsed(nullptr, u"used");

  VarStoreImpl capture(mm, nullptr);
  // Only names marked as used in the analysis are copied. A capture built with a null parent also
  // takes the source as its parent.
  capture.cacheVariableStore(analysis, &source);
  EXPECT_EQ(capture.getParent(), &source);
  // Rebinding after the capture proves that the value was copied: a lookup that merely fell
  // through to the source would now read "changed".
  source.setVar(nullptr, u"used", value(u"changed"), UNLIMITED);
  EXPECT_EQ(read(capture, nullptr, u"used"), "u");

  VarStoreImpl other(mm, nullptr);
  VarStoreImpl withParent(mm, &other);
  withParent.cacheVariableStore(analysis, &source);
  // A store that already has a parent keeps it.
  EXPECT_EQ(withParent.getParent(), &other);
}

TEST_F(VarStoreImplTest, SingleVarStoreSitsInFrontOfTheCurrentStore) {
  context.setExternalVariable(nullptr, u"outer", value(u"o"));
  SingleVarStore single;
  single.sequence.addItem(TestAtomic::make(u"s1"));
  single.sequence.addItem(TestAtomic::make(u"s2"));
  const VariableStore* before = context.getVariableStore();
  // Bound under "" and read back with a null URI, so the single store treats the two alike, as the
  // map-like store does.
  single.setAsVariableStore(u"", u"case", &context);
  EXPECT_EQ(context.getVariableStore(), &single);
  EXPECT_EQ(read(single, nullptr, u"case"), "s1s2");
  // The sequence can be read repeatedly; there is no read count to run out.
  EXPECT_EQ(read(single, nullptr, u"case"), "s1s2");
  EXPECT_EQ(read(single, nullptr, u"outer"), "o");
  VariableNames names;
  single.getInScopeVariables(names);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(vt::utf8(names[0].second), "case");
  // Needed before single goes out of scope, because the fixture's context lives longer and would
  // keep pointing at a dead store.
  single.unsetAsVariableStore(&context);
  EXPECT_EQ(context.getVariableStore(), before);
}

}  // namespace
