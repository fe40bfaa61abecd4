// One search word: a leaf of a rewritten selection tree.
#pragma once

#include <vantor/context/StaticContext.hpp>
#include <vantor/fulltext/FTSelection.hpp>

/// Costs one lookup in each searched node's token store.
class FTWord : public FTSelection {
public:
  /// `word` as the tokenizer gave it (not case-folded; the store folds at
  /// lookup), not copied: it must live as long as the node. `caseOption`
  /// 0 takes the context's default at static resolution.
  FTWord(const XMLCh* word, StaticContext::FTCaseOption caseOption, XPath2MemoryManager* mm);
  ~FTWord() override;
  static bool isInstance(const FTSelection* selection) { return selection->getType() == WORD; }

  FTSelection* staticResolution(StaticContext* context) override;
  FTSelection* staticTypingImpl(StaticContext* context) override;
  FTSelection* optimize(FTContext* context) const override;
  AllMatchesPtr execute(FTContext* context) const override;

  const XMLCh* getWord() const { return word_; }
  StaticContext::FTCaseOption getCaseOption() const { return caseOption_; }

private:
  const XMLCh* word_;
  StaticContext::FTCaseOption caseOption_;
};
