// Compile-time variable stores: global, local and logical-block scopes.
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives one store that maps variable names to static analyses through a stack of scopes. A
// logical block sees outwards into the scopes around it, a local scope hides those beyond it
// except the globals, and removeScope drops the innermost one. Answers are compared by address
// with the four analyses held here, so only which object was declared matters, not its content.
class VarTypeStoreImplTest : public ::testing::Test {
protected:
  VarTypeStoreImplTest() : store(mm.createVariableTypeStore()), global(&mm), outer(&mm), inner(&mm), other(&mm) {}
  // The body runs before the members are destroyed, so the store goes while mm and the analyses
  // still exist.
  ~VarTypeStoreImplTest() override { delete store; }

  const StaticAnalysis* lookup(const XMLCh* name, const XMLCh* uri = nullptr) {
    return store->getVar(uri, name, nullptr);
  }

  // Has to be the first member, since the store and the analyses are built from it.
  XPath2MemoryManagerImpl mm;
  VariableTypeStore* store;
  StaticAnalysis global, outer, inner, other;
  // Points at no object: the tests only pass it in and compare it, and must never dereference it.
  XQGlobalVariable* const declaration = reinterpret_cast<XQGlobalVariable*>(0x10);
};

TEST_F(VarTypeStoreImplTest, LogicalBlocksSeeOutwardsAndVanishWhenRemoved) {
  store->addLogicalBlockScope();
  store->declareVar(nullptr, u"x", outer);
  store->addLogicalBlockScope();
  EXPECT_EQ(lookup(u"x"), &outer);
  store->declareVar(u"", u"x", inner);  // hides the outer one; null and "" are one URI
  EXPECT_EQ(lookup(u"x"), &inner);
  store->removeScope();
  EXPECT_EQ(lookup(u"x"), &outer);
  store->removeScope();
  EXPECT_EQ(lookup(u"x"), nullptr);
}

TEST_F(VarTypeStoreImplTest, LocalScopesHideEnclosingScopesButNeverTheGlobalOne) {
  store->declareGlobalVar(nullptr, u"g", global, declaration);
  store->addLogicalBlockScope();
  store->declareVar(nullptr, u"x", outer);
  store->addLocalScope();
  EXPECT_EQ(lookup(u"x"), nullptr);
  EXPECT_EQ(lookup(u"g"), &global);
  store->declareVar(nullptr, u"p", inner);
  store->addLogicalBlockScope();
  EXPECT_EQ(lookup(u"p"), &inner);  // the local scope's own variables stay visible inside
  EXPECT_EQ(lookup(u"x"), nullptr);
  // Two removals are due, first the inner block and then the local scope; only after the second is
  // x visible again.
  store->removeScope();
  store->removeScope();
  EXPECT_EQ(lookup(u"x"), &outer);
  EXPECT_EQ(lookup(u"p"), nullptr);
  store->removeScope();
}

TEST_F(VarTypeStoreImplTest, RedeclaringInOneScopeReplaces) {
  store->addLogicalBlockScope();
  store->declareVar(nullptr, u"x", outer);
  store->declareVar(nullptr, u"x", inner);
  EXPECT_EQ(lookup(u"x"), &inner);
  store->removeScope();
}

TEST_F(VarTypeStoreImplTest, GlobalDeclarationsAndTheOutParameter) {
  store->declareGlobalVar(u"urn:g", u"g", global, declaration);
  // Redeclaring replaces both halves of the entry, so the null declaration overwrites the earlier
  // one.
  store->declareGlobalVar(u"urn:g", u"g", other, nullptr);
  // Preset to a non-null value so that a null afterwards proves the store wrote to it.
  XQGlobalVariable* found = declaration;
  EXPECT_EQ(store->getGlobalVar(u"urn:g", u"g", &found), &other);
  EXPECT_EQ(found, nullptr);
  store->declareGlobalVar(u"urn:g", u"g", global, declaration);
  EXPECT_EQ(store->getVar(u"urn:g", u"g", &found), &global);
  EXPECT_EQ(found, declaration);

  store->addLogicalBlockScope();
  store->declareVar(u"urn:g", u"local", inner);
  found = declaration;
  // getVar finds scoped and global variables alike, but a scoped one has no global declaration, so
  // the out parameter is set to null.
  EXPECT_EQ(store->getVar(u"urn:g", u"local", &found), &inner);
  EXPECT_EQ(found, nullptr);
  // getGlobalVar ignores open scopes, and a null out parameter is accepted.
  EXPECT_EQ(store->getGlobalVar(u"urn:g", u"local", nullptr), nullptr);
  store->removeScope();

  found = declaration;
  EXPECT_EQ(store->getVar(u"urn:never", u"g", &found), nullptr);
  // A failed lookup must clear the out parameter too, or the caller would keep the previous
  // answer.
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(store->getGlobalVar(u"urn:never", u"g", &found), nullptr);
}

TEST_F(VarTypeStoreImplTest, ClearRemovesScopesAndGlobals) {
  store->declareGlobalVar(nullptr, u"g", global, nullptr);
  store->addLogicalBlockScope();
  store->declareVar(nullptr, u"x", outer);
  // Called with a block scope still open; no removeScope is needed afterwards, and the store can
  // be used again at once.
  store->clear();
  EXPECT_EQ(lookup(u"g"), nullptr);
  EXPECT_EQ(lookup(u"x"), nullptr);
  store->addLocalScope();
  store->declareVar(nullptr, u"x", inner);
  EXPECT_EQ(lookup(u"x"), &inner);
  store->removeScope();
}

}  // namespace
