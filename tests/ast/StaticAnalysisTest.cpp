// The static analysis record: flags, the used-variable set and the text form.
#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

// Exercises the record that tells which parts of the context and which variables an expression
// depends on. Variables sit in a hash table of linked entries, and the tests watch it from two
// sides: count gives the entries, and the memory manager's object count shows whether an operation
// allocated. The manager is a fixture member, so it outlives the records, which are locals of the
// tests. Object counts are taken just before the step under test, because pooled names are
// allocated there too.
class StaticAnalysisTest : public ::testing::Test {
protected:
  // Walks the chain of each bucket, so a duplicate shows up wherever it was linked in.
  unsigned int count(const StaticAnalysis& sa) {
    unsigned int n = 0;
    for (unsigned int i = 0; i < StaticAnalysis::HASH_SIZE; ++i)
      for (const StaticAnalysis::VarEntry* e = sa.variablesUsed()[i]; e != nullptr; e = e->next) ++n;
    return n;
  }

  XPath2MemoryManagerImpl mm;
};

TEST_F(StaticAnalysisTest, AVariableAddedTwiceIsOneEntry) {
  StaticAnalysis sa(&mm);
  sa.variableUsed(u"urn:a", u"x");
  // Taken after the first use, when the names and the entry exist. The repeated use must then add
  // nothing, neither an entry nor a string.
  const unsigned long allocated = mm.getAllocatedObjectCount();
  sa.variableUsed(u"urn:a", u"x");
  EXPECT_EQ(count(sa), 1u);
  EXPECT_EQ(mm.getAllocatedObjectCount(), allocated);
  // A separate buffer with the same text: the lookup may not depend on the caller passing the same
  // pointer.
  const std::u16string copy(u"x");
  EXPECT_TRUE(sa.isVariableUsed(u"urn:a", copy.c_str()));
  EXPECT_FALSE(sa.isVariableUsed(nullptr, u"x"));
}

TEST_F(StaticAnalysisTest, LongNamesAreComparedByContent) {
  // Names over 100 code units are not pooled: every copy has its own address.
  const std::u16string longName(150, u'v');
  const std::u16string longURI = u"urn:" + std::u16string(120, u'u');
  StaticAnalysis sa(&mm);
  sa.variableUsed(longURI.c_str(), longName.c_str());
  // The temporaries have new addresses and die with this statement. Comparing pointers would give
  // a second entry here.
  sa.variableUsed(std::u16string(longURI).c_str(), std::u16string(longName).c_str());
  EXPECT_EQ(count(sa), 1u);
  EXPECT_TRUE(sa.isVariableUsed(std::u16string(longURI).c_str(), std::u16string(longName).c_str()));

  StaticAnalysis other(&mm);
  // After the merge, adding the same name again must find the entry that came from sa, so the
  // count stays at 1.
  other.add(sa);
  other.variableUsed(longURI.c_str(), longName.c_str());
  EXPECT_EQ(count(other), 1u);
  EXPECT_TRUE(other.removeVariable(std::u16string(longURI).c_str(), std::u16string(longName).c_str()));
  EXPECT_FALSE(other.isVariableUsed());
}

// The two spellings must match when compared and also lead to the same bucket, or the lookup would
// miss the entry.
TEST_F(StaticAnalysisTest, NullAndEmptyURIsAreOneNamespace) {
  StaticAnalysis sa(&mm);
  sa.variableUsed(nullptr, u"x");
  EXPECT_TRUE(sa.isVariableUsed(u"", u"x"));
  sa.variableUsed(u"", u"x");
  EXPECT_EQ(count(sa), 1u);
}

// A removed entry is kept by the record for the next variable. Removing a name that is not there
// returns false and changes nothing.
TEST_F(StaticAnalysisTest, RemovedEntriesAreReused) {
  StaticAnalysis sa(&mm);
  sa.variableUsed(nullptr, u"a");
  EXPECT_FALSE(sa.removeVariable(nullptr, u"b"));
  EXPECT_EQ(count(sa), 1u);
  EXPECT_TRUE(sa.removeVariable(nullptr, u"a"));
  // Pooling the name beforehand takes its string out of the measurement, so an unchanged count
  // means that no new entry was allocated.
  mm.getPooledString(u"c");
  const unsigned long allocated = mm.getAllocatedObjectCount();
  sa.variableUsed(nullptr, u"c");
  EXPECT_EQ(mm.getAllocatedObjectCount(), allocated);
}

// The ways of combining records differ in what they carry over. Plain add does not pass on the
// possibly-updating flag, so a parent has to set that for itself.
TEST_F(StaticAnalysisTest, AddCopyAndTheFlags) {
  StaticAnalysis child(&mm);
  child.possiblyUpdating(true);
  StaticAnalysis parent(&mm);
  parent.add(child);
  EXPECT_FALSE(parent.isPossiblyUpdating());

  child.contextItemUsed(true);
  child.creative(true);
  child.variableUsed(nullptr, u"v");
  child.setProperties(StaticAnalysis::PROP_DOCUMENT_ORDER);
  child.getStaticType() = StaticType(StaticType::ELEMENT_TYPE, 0, 1);

  StaticAnalysis focusless(&mm);
  // Dropping the context flags suits an expression that supplies its own focus: the child's use of
  // the context item stays inside, but its being creative still counts.
  focusless.addExceptContextFlags(child);
  EXPECT_FALSE(focusless.areContextFlagsUsed());
  EXPECT_TRUE(focusless.isCreative());

  StaticAnalysis copied(&mm);
  copied.variableUsed(nullptr, u"w");
  // For variables, copy is a union: w stays and v joins it. The properties and the static type are
  // taken from the child.
  copied.copy(child);
  EXPECT_TRUE(copied.isContextItemUsed());
  EXPECT_TRUE(copied.isVariableUsed(nullptr, u"v"));
  EXPECT_TRUE(copied.isVariableUsed(nullptr, u"w"));
  EXPECT_EQ(copied.getProperties(), StaticAnalysis::PROP_DOCUMENT_ORDER);
  EXPECT_EQ(copied.getStaticType().getFlags(), StaticType::ELEMENT_TYPE);

  StaticAnalysis without(&mm);
  // The variable was recorded with a null URI and is excluded with an empty one, so the exclusion
  // treats the two as the same namespace. The child's context flag still comes through.
  without.addExceptVariable(u"", u"v", child);
  EXPECT_FALSE(without.isVariableUsed());
  EXPECT_TRUE(without.isContextItemUsed());
}

// The updating flags describe effects, not dependencies, so they do not count as use. The context
// size does, except where context flags are left out, and available collections count in both. A
// clear resets the updating flag as well.
TEST_F(StaticAnalysisTest, WhatCountsAsUsed) {
  StaticAnalysis sa(&mm);
  sa.updating(true);
  sa.possiblyUpdating(true);
  EXPECT_FALSE(sa.isUsed());
  sa.contextSizeUsed(true);
  EXPECT_TRUE(sa.isUsed());
  EXPECT_FALSE(sa.isUsedExceptContextFlags());
  sa.availableCollectionsUsed(true);
  EXPECT_TRUE(sa.isUsedExceptContextFlags());
  EXPECT_TRUE(sa.areDocsOrCollectionsUsed());
  sa.clear();
  EXPECT_FALSE(sa.isUsed());
  EXPECT_FALSE(sa.isUpdating());
}

TEST_F(StaticAnalysisTest, TextForm) {
  StaticAnalysis sa(&mm);
  // The whole text is compared once, which fixes the order and spacing of the lines; after the
  // changes only the affected lines are searched for.
  EXPECT_EQ(sa.toString(),
            "Context Item:          false\n"
            "Context Position:      false\n"
            "Context Size:          false\n"
            "Current Time:          false\n"
            "Implicit Timezone:     false\n"
            "Available Documents:   false\n"
            "Available Collections: false\n"
            "Force No Folding:      false\n"
            "Creative:              false\n"
            "Updating:              false\n"
            "Possibly Updating:     false\n"
            "Variables Used:        []\n"
            "Static Type:           empty-sequence()\n");
  sa.variableUsed(u"urn:a", u"x");
  sa.getStaticType() = StaticType(StaticType::STRING_TYPE, 0, 1);
  sa.forceNoFolding(true);
  const std::string s = sa.toString();
  EXPECT_NE(s.find("Force No Folding:      true\n"), std::string::npos);
  EXPECT_NE(s.find("Variables Used:        [{urn:a}x]\n"), std::string::npos);
  EXPECT_NE(s.find("Static Type:           xs:string?\n"), std::string::npos);
}

// One entry is in use and one has been removed but is still held. Release gives back both, hence
// the difference of 2; the pooled names are not part of it.
TEST_F(StaticAnalysisTest, ReleaseGivesTheEntriesBack) {
  StaticAnalysis sa(&mm);
  sa.variableUsed(nullptr, u"a");
  sa.variableUsed(nullptr, u"b");
  sa.removeVariable(nullptr, u"b");
  const unsigned long allocated = mm.getAllocatedObjectCount();
  sa.release();
  EXPECT_EQ(mm.getAllocatedObjectCount(), allocated - 2);
  EXPECT_FALSE(sa.isVariableUsed());
}

// The numbers act as anchors. A kind inserted between USER_FUNCTION and UAPPLY_UPDATES would shift
// the last two values and fail here, and kinds numbered 0 to 58 make fifty-nine.
TEST(ASTNode, TheKindListHasFiftyNineKinds) {
  EXPECT_EQ(ASTNode::LITERAL, 0);
  EXPECT_EQ(ASTNode::USER_FUNCTION, 19);
  EXPECT_EQ(ASTNode::UAPPLY_UPDATES, 40);
  EXPECT_EQ(ASTNode::DEBUG_HOOK, 58);
}

}  // namespace
