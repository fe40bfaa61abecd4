// Mild negation: the left operand's matches clear of the right operand's occurrences.
#include <vantor/fulltext/FTMildnot.hpp>

#include "FTMildnotMatches.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <memory>
#include <utility>

FTMildnot::FTMildnot(FTSelection* left, FTSelection* right, XPath2MemoryManager* mm)
  : FTSelection(MILD_NOT, mm), left_(left), right_(right) {}

FTMildnot::~FTMildnot() = default;

FTSelection* FTMildnot::staticResolution(StaticContext* context) {
  left_ = left_->staticResolution(context);
  right_ = right_->staticResolution(context);
  return this;
}

FTSelection* FTMildnot::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  staticAnalysis_.add(left_->getStaticAnalysis());
  staticAnalysis_.add(right_->getStaticAnalysis());
  return this;
}

FTSelection* FTMildnot::optimize(FTContext* context) const {
  FTSelection* left = left_->optimize(context);
  if (left == nullptr) return nullptr;
  // A right operand that can never match is kept as it is: run, it finds
  // nothing, and the left matches are still checked for excludes.
  FTSelection* right = right_->optimize(context);
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  return finishRewrite(new (mm) FTMildnot(left, right != nullptr ? right : right_, mm));
}

AllMatchesPtr FTMildnot::execute(FTContext* context) const {
  AllMatchesPtr left = left_->execute(context);
  if (left == nullptr) return nullptr;
  AllMatchesPtr right = right_->execute(context);
  return std::make_unique<FTMildnotMatches>(this, std::move(left), std::move(right));
}
