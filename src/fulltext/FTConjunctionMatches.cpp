// The conjunction's stream: the odometer over the buffered arguments.
#include "FTConjunctionMatches.hpp"

#include <vantor/context/DynamicContext.hpp>

#include <cassert>
#include <utility>

FTConjunctionMatches::FTConjunctionMatches(const LocationInfo* location) : AllMatches(location) {}

FTConjunctionMatches::~FTConjunctionMatches() = default;

void FTConjunctionMatches::addMatches(AllMatchesPtr matches) {
  assert(matches != nullptr && "a conjunction's argument is a stream");
  args_.push_back(std::make_unique<BufferedMatches>(this, std::move(matches)));
}

bool FTConjunctionMatches::forward(std::size_t k, DynamicContext* context) {
  for (; k < args_.size(); ++k) {
    args_[k]->reset();
    if (!args_[k]->next(context)) return false;
  }
  return true;
}

void FTConjunctionMatches::deleteMatches() {
  args_.clear();
}

bool FTConjunctionMatches::next(DynamicContext* context) {
  includes_.clear();
  excludes_.clear();
  if (first_) {
    first_ = false;
    // Without arguments: the one empty combination, then none.
    if (args_.empty()) return true;
    if (forward(0, context)) return true;
    deleteMatches();
    return false;
  }
  // The product of the arguments' counts can be large: let a long search be stopped.
  context->testInterrupt();
  for (std::size_t k = args_.size(); k > 0; --k) {
    if (args_[k - 1]->next(context) && forward(k, context)) return true;
  }
  deleteMatches();
  return false;
}

const StringMatches& FTConjunctionMatches::getStringIncludes() {
  if (includes_.empty())
    for (const auto& arg : args_)
      includes_.insert(includes_.end(), arg->getStringIncludes().begin(), arg->getStringIncludes().end());
  return includes_;
}

const StringMatches& FTConjunctionMatches::getStringExcludes() {
  if (excludes_.empty())
    for (const auto& arg : args_)
      excludes_.insert(excludes_.end(), arg->getStringExcludes().begin(), arg->getStringExcludes().end());
  return excludes_;
}
