// The disjunction's stream: each argument drained in turn.
#include "FTDisjunctionMatches.hpp"

#include <cassert>
#include <utility>

// Concatenates streams: next() pulls from the argument at it_ and moves on only when that one has
// run out. The getters read the same argument, so they may be called only after next() has
// returned true.
FTDisjunctionMatches::FTDisjunctionMatches(const LocationInfo* location) : AllMatches(location) {}

FTDisjunctionMatches::~FTDisjunctionMatches() = default;

void FTDisjunctionMatches::addMatches(AllMatchesPtr matches) {
  assert(matches != nullptr && "a disjunction's argument is a stream");
  args_.push_back(std::move(matches));
}

bool FTDisjunctionMatches::next(DynamicContext* context) {
  for (; it_ < args_.size(); ++it_) {
    if (args_[it_]->next(context)) return true;
    // Frees the spent stream but keeps its slot, so it_ stays a valid index for the rest.
    args_[it_].reset();
  }
  return false;
}

const StringMatches& FTDisjunctionMatches::getStringIncludes() {
  assert(it_ < args_.size() && "it_ != args_.end()");
  return args_[it_]->getStringIncludes();
}

const StringMatches& FTDisjunctionMatches::getStringExcludes() {
  assert(it_ < args_.size() && "it_ != args_.end()");
  return args_[it_]->getStringExcludes();
}
