// Conjunction: every combination of one match from each operand.
#include <vantor/fulltext/FTAnd.hpp>

#include "CombinedMatches.hpp"
#include "FTConjunctionMatches.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <utility>

FTAnd::FTAnd(XPath2MemoryManager* mm) : FTCombination(AND, mm) {}

FTAnd::FTAnd(FTSelection* left, FTSelection* right, XPath2MemoryManager* mm) : FTCombination(AND, left, right, mm) {}

FTAnd::~FTAnd() = default;

FTSelection* FTAnd::optimize(FTContext* context) const {
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  FTAnd* all = new (mm) FTAnd(mm);
  for (const FTSelection* arg : args_) {
    FTSelection* optimized = arg->optimize(context);
    if (optimized == nullptr) return nullptr;
    all->addArgument(optimized);
  }
  return collapse(all);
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
