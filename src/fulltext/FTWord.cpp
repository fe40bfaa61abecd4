// One search word: a lookup in the node's token store.
#include <vantor/fulltext/FTWord.hpp>

#include "FTStringSearchMatches.hpp"

#include <vantor/fulltext/FTWords.hpp>

// Searches for a single word, as a leaf of the selection tree. Resolution settles the case option,
// and execution hands word and option to a stream that looks them up.
FTWord::FTWord(const XMLCh* word, StaticContext::FTCaseOption caseOption, XPath2MemoryManager* mm)
  : FTSelection(WORD, mm), word_(word), caseOption_(caseOption) {}

FTWord::~FTWord() = default;

FTSelection* FTWord::staticResolution(StaticContext* context) {
  // An option already set wins over the static context's default.
  if (caseOption_ == FTWords::CASE_UNSET) caseOption_ = context->getFTCase();
  return this;
}

FTSelection* FTWord::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  return this;
}

// A leaf has no operand to rewrite, so the node itself is returned and no copy is made.
FTSelection* FTWord::optimize(FTContext*) const {
  return const_cast<FTWord*>(this);
}

AllMatchesPtr FTWord::execute(FTContext* context) const {
  return std::make_unique<FTStringSearchMatches>(this, word_, caseOption_, context);
}
