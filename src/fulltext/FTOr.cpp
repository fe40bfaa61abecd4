// Disjunction: the operands' matches one operand after another.
#include <vantor/fulltext/FTOr.hpp>

#include "CombinedMatches.hpp"
#include "FTDisjunctionMatches.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <utility>

FTOr::FTOr(XPath2MemoryManager* mm) : FTSelection(OR, mm), args_(VantorAllocator<FTSelection*>(mm)) {}

FTOr::FTOr(FTSelection* left, FTSelection* right, XPath2MemoryManager* mm) : FTOr(mm) {
  args_.push_back(left);
  args_.push_back(right);
}

FTOr::~FTOr() = default;

FTSelection* FTOr::staticResolution(StaticContext* context) {
  for (FTSelection*& arg : args_) arg = arg->staticResolution(context);
  return this;
}

FTSelection* FTOr::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  for (const FTSelection* arg : args_) staticAnalysis_.add(arg->getStaticAnalysis());
  return this;
}

FTSelection* FTOr::optimize(FTContext* context) const {
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  FTOr* kept = new (mm) FTOr(mm);
  for (const FTSelection* arg : args_) {
    if (FTSelection* optimized = arg->optimize(context)) kept->addArgument(optimized);
  }
  if (kept->args_.empty()) return nullptr;
  if (kept->args_.size() == 1) return kept->args_.front();
  return finishRewrite(kept);
}

AllMatchesPtr FTOr::execute(FTContext* context) const {
  MatchStreams operands;
  for (const FTSelection* arg : args_) {
    if (AllMatchesPtr matches = arg->execute(context)) operands.push_back(std::move(matches));
  }
  return combinedMatches<FTDisjunctionMatches>(std::move(operands), this);
}
