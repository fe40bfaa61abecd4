// The passes over full-text selections: copies that share no selection with
// their source and are given back whole, and rewrites that keep what the
// selection uses visible to the containment.
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTContains.hpp>
#include <vantor/fulltext/FTSelection.hpp>
#include <vantor/fulltext/FTWindowLiteral.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/simple-api/Vantor.hpp>

#include "optimizer/CompiledQuery.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace vt {
namespace {

/// Every selection type the grammar and the rewrites build, over strings the
/// rewrite cannot know (so the word selections stay) and over constant ones.
const char everySelection[] =
    "declare variable $d external; declare variable $w external; declare variable $n external;"
    "$d contains text (({$w} any ftor {$w} all words ftor 'x y' phrase) ftand ftnot {$w} any word"
    "  not in {$w} all) ordered distance at most $n words same sentence different paragraph"
    "  at start at end entire content window $n sentences";

TEST(FullTextPasses, CopiesShareNoSelectionAndAreGivenBackWhole) {
  CompiledQuery compiled(everySelection, CompiledQuery::typedOnly, Vantor::LANG_FULL_TEXT);
  FTContains* contains = astCast<FTContains>(compiled.body());
  XPath2MemoryManager* mm = compiled.context()->getMemoryManager();
  // The one type no rewrite builds yet.
  contains->setSelection(new (mm) FTWindowLiteral(contains->getSelection(), 3, FTOption::WORDS, mm));
  const std::string plan = compiled.plan(contains);
  for (const char* type : {"FTOr", "FTAnd", "FTMildnot", "FTUnaryNot", "FTWords", "FTWord", "FTOrder", "FTDistance",
                           "FTDistanceLiteral", "FTScope", "FTContent", "FTWindow", "FTWindowLiteral"})
    EXPECT_TRUE(plan.find(std::string("<") + type + " ") != std::string::npos ||
                plan.find(std::string("<") + type + ">") != std::string::npos)
        << type;

  const unsigned long before = mm->getAllocatedObjectCount();
  ASTNode* copy = contains->copy(compiled.context());
  const std::set<const void*> sourceParts = CompiledQuery::parts(contains);
  const std::set<const void*> copyParts = CompiledQuery::parts(copy);
  EXPECT_TRUE(
      std::none_of(copyParts.begin(), copyParts.end(), [&](const void* part) { return sourceParts.count(part); }));
  EXPECT_EQ(compiled.plan(copy), plan);
  for (const char16_t* name : {u"d", u"w", u"n"})
    EXPECT_TRUE(copy->getStaticAnalysis().isVariableUsed(nullptr, name)) << utf8(name);
  copy->release();
  EXPECT_EQ(mm->getAllocatedObjectCount(), before);
}

TEST(FullTextPasses, ARewrittenSelectionStillShowsTheVariablesItUses) {
  CompiledQuery compiled(
      "declare variable $d external; declare variable $w external; declare variable $n external;"
      "$d contains text ('a b' ftor {$w}) ftand 'c' ordered distance at most $n words",
      CompiledQuery::typedOnly, Vantor::LANG_FULL_TEXT);
  const FTContains* contains = astCast<FTContains>(compiled.body());
  // The constant phrases are words now, under new combinations and filters.
  EXPECT_NE(compiled.plan(contains).find("<FTWord value=\"b\"/>"), std::string::npos);
  const StaticAnalysis& analysis = contains->getStaticAnalysis();
  for (const char16_t* name : {u"d", u"w", u"n"}) EXPECT_TRUE(analysis.isVariableUsed(nullptr, name)) << utf8(name);
}

}  // namespace
}  // namespace vt
