// The mild negation's stream: the right operand's positions, then the left matches clear of them.
#include "FTMildnotMatches.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>

#include <algorithm>
#include <cassert>
#include <utility>

// The first next() reads the whole right stream into a set of token positions; only then are left
// matches pulled, one per step, and returned if none of their includes stands on such a position.
// The getters forward to the left stream's current match.
FTMildnotMatches::FTMildnotMatches(const LocationInfo* location, AllMatchesPtr left, AllMatchesPtr right)
  : AllMatches(location), left_(std::move(left)), right_(std::move(right)) {}

FTMildnotMatches::~FTMildnotMatches() = default;

void FTMildnotMatches::drainRight(DynamicContext* context) {
  // Set before the null check, so a missing right operand counts as drained with an empty set.
  drained_ = true;
  if (right_ == nullptr) return;
  while (right_->next(context)) {
    if (!right_->getStringExcludes().empty())
      VANTOR_RAISE(XPath2ErrorException, u"FTMildnotMatches::next",
                   u"Invalid expression on the right-hand side of a not-in [err:FTDY0017]", this);
    // Positions of all right matches are pooled: if they found 4 and 5, a left match on 5 and 9 is
    // dropped, while one on 3 and 9 passes.
    for (const StringMatch& include : right_->getStringIncludes()) excluded_.insert(include.tokenInfo.position);
    context->testInterrupt();
  }
  // Only the positions are needed from here on, so the stream can go.
  right_.reset();
}

bool FTMildnotMatches::next(DynamicContext* context) {
  if (left_ == nullptr) return false;
  // The set must be complete before the first left match is tested, as a later right match could
  // still rule it out.
  if (!drained_) drainRight(context);
  // Many left matches may be dropped in a row: let a long search be stopped.
  for (context->testInterrupt(); left_->next(context); context->testInterrupt()) {
    if (!left_->getStringExcludes().empty())
      VANTOR_RAISE(XPath2ErrorException, u"FTMildnotMatches::next",
                   u"Invalid expression on the left-hand side of a not-in [err:FTDY0017]", this);
    const StringMatches& includes = left_->getStringIncludes();
    // A left match without includes is clear, since none_of is true for an empty list.
    const bool clear = std::none_of(includes.begin(), includes.end(), [&](const StringMatch& include) {
      return excluded_.count(include.tokenInfo.position) != 0;
    });
    if (clear) return true;
  }
  left_.reset();
  return false;
}

const StringMatches& FTMildnotMatches::getStringIncludes() {
  assert(left_ != nullptr && "left_");
  return left_->getStringIncludes();
}

const StringMatches& FTMildnotMatches::getStringExcludes() {
  assert(left_ != nullptr && "left_");
  return left_->getStringExcludes();
}
