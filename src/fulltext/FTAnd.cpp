// Conjunction: every combination of one match from each operand.
#include <vantor/fulltext/FTAnd.hpp>

#include "CombinedMatches.hpp"
#include "FTConjunctionMatches.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <utility>

FTAnd::FTAnd(XPath2MemoryManager* mm) : FTSelection(AND, mm), args_(VantorAllocator<FTSelection*>(mm)) {}

FTAnd::FTAnd(FTSelection* left, FTSelection* right, XPath2MemoryManager* mm) : FTAnd(mm) {
  args_.push_back(left);
  args_.push_back(right);
}

FTAnd::~FTAnd() = default;

FTSelection* FTAnd::staticResolution(StaticContext* context) {
  for (FTSelection*& arg : args_) arg = arg->staticResolution(context);
  return this;
}

FTSelection* FTAnd::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  for (const FTSelection* arg : args_) staticAnalysis_.add(arg->getStaticAnalysis());
  return this;
}

FTSelection* FTAnd::optimize(FTContext* context) const {
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  FTAnd* all = new (mm) FTAnd(mm);
  for (const FTSelection* arg : args_) {
    FTSelection* optimized = arg->optimize(context);
    if (optimized == nullptr) return nullptr;
    all->addArgument(optimized);
  }
  if (all->args_.empty()) return nullptr;
  if (all->args_.size() == 1) return all->args_.front();
  return finishRewrite(all);
}

AllMatchesPtr FTAnd::execute(FTContext* context) const {
  // Operands run in order, so that query positions number the words left to right.
  MatchStreams operands;
  for (const FTSelection* arg : args_) {
    AllMatchesPtr matches = arg->execute(context);
    if (matches == nullptr) return nullptr;
    operands.push_back(std::move(matches));
  }
  return combinedMatches<FTConjunctionMatches>(std::move(operands), this);
}
