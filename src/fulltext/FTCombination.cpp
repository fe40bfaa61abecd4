// The operand list of disjunctions and conjunctions.
#include <vantor/fulltext/FTCombination.hpp>

#include <vantor/memory/XPath2MemoryManager.hpp>

FTCombination::FTCombination(Type type, XPath2MemoryManager* mm)
  : FTSelection(type, mm), args_(VantorAllocator<FTSelection*>(mm)) {}

FTCombination::FTCombination(Type type, FTSelection* left, FTSelection* right, XPath2MemoryManager* mm)
  : FTCombination(type, mm) {
  args_.push_back(left);
  args_.push_back(right);
}

FTCombination::~FTCombination() = default;

FTSelection* FTCombination::staticResolution(StaticContext* context) {
  for (FTSelection*& arg : args_) arg = arg->staticResolution(context);
  return this;
}

FTSelection* FTCombination::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  for (const FTSelection* arg : args_) staticAnalysis_.add(arg->getStaticAnalysis());
  return this;
}

FTSelection* FTCombination::collapse(FTCombination* kept) const {
  if (kept->args_.empty()) return nullptr;
  if (kept->args_.size() == 1) return kept->args_.front();
  return finishRewrite(kept);
}
