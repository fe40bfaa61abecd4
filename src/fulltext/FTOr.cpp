// Disjunction: the operands' matches one operand after another.
#include <vantor/fulltext/FTOr.hpp>

#include "CombinedMatches.hpp"
#include "FTDisjunctionMatches.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <utility>

// Optimizes and runs the operands in their given order, leaving out those that come back null,
// since an operand without matches adds nothing to a union. The remaining streams are joined
// through FTDisjunctionMatches.
FTOr::FTOr(XPath2MemoryManager* mm) : FTCombination(OR, mm) {}

FTOr::FTOr(FTSelection* left, FTSelection* right, XPath2MemoryManager* mm) : FTCombination(OR, left, right, mm) {}

FTOr::~FTOr() = default;

FTSelection* FTOr::optimize(FTContext* context) const {
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  FTOr* kept = new (mm) FTOr(mm);
  for (const FTSelection* arg : args_) {
    // Operands that can never match are dropped, so collapse() may receive a node with fewer
    // operands, or none.
    if (FTSelection* optimized = arg->optimize(context)) kept->addArgument(optimized);
  }
  return collapse(kept);
}

AllMatchesPtr FTOr::execute(FTContext* context) const {
  MatchStreams operands;
  for (const FTSelection* arg : args_) {
    // Null has to be filtered out here, as FTDisjunctionMatches::addMatches() does not accept it.
    if (AllMatchesPtr matches = arg->execute(context)) operands.push_back(std::move(matches));
  }
  return combinedMatches<FTDisjunctionMatches>(std::move(operands), this);
}
