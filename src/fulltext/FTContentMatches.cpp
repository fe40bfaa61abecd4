// The content filter's streams: a marked copy of each match's includes.
#include "FTContentMatches.hpp"

#include <vantor/context/DynamicContext.hpp>

#include <algorithm>
#include <cassert>
#include <utility>

// Pulls matches from the argument one at a time, skips those without includes, and hands out the
// others with a copied include list in which the subclass's mark() has flagged one entry. Excludes
// are read straight from the argument, so they belong to the match that next() pulled last.
FTContentMatches::FTContentMatches(const LocationInfo* location, AllMatchesPtr argument)
  : AllMatches(location), arg_(std::move(argument)) {}

FTContentMatches::~FTContentMatches() = default;

bool FTContentMatches::next(DynamicContext* context) {
  includes_.clear();
  while (arg_ != nullptr) {
    context->testInterrupt();
    if (!arg_->next(context)) {
      // With the argument gone, later calls return false at once, and getStringExcludes() may no
      // longer be called.
      arg_.reset();
      return false;
    }
    if (!arg_->getStringIncludes().empty()) {
      includes_ = arg_->getStringIncludes();
      mark(includes_);
      return true;
    }
  }
  return false;
}

const StringMatches& FTContentMatches::getStringExcludes() {
  assert(arg_ != nullptr && "arg_");
  return arg_->getStringExcludes();
}

namespace {

bool earlier(const StringMatch& a, const StringMatch& b) {
  return a.tokenInfo.position < b.tokenInfo.position;
}

}  // namespace

FTContentAtStartMatches::~FTContentAtStartMatches() = default;

void FTContentAtStartMatches::mark(StringMatches& includes) const {
  // Dereferencing needs a non-empty list, which next() ensures before it calls mark().
  std::min_element(includes.begin(), includes.end(), earlier)->startToken = true;
}

FTContentAtEndMatches::~FTContentAtEndMatches() = default;

void FTContentAtEndMatches::mark(StringMatches& includes) const {
  // The first of the largest: max_element would give the last among equals.
  auto last = includes.begin();
  // Positions 3, 7, 7 leave the second entry chosen, as an equal position does not replace it.
  for (auto it = includes.begin(); it != includes.end(); ++it)
    if (earlier(*last, *it)) last = it;
  last->endToken = true;
}
