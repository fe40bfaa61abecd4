// Scope checks over the argument's matches, and the excludes that share their units.
#include "FTScopeMatches.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

// Decides which matches survive a scope filter and which of their excludes go with them. Both
// streams compare unit values through one helper: the first measures everything against the first
// include, the second compares includes pairwise. Neither changes state while checking.
bool sameUnit(const StringMatch& a, const StringMatch& b, FTOption::FTUnit unit) {
  return FTOption::unitValue(a, unit) == FTOption::unitValue(b, unit);
}

}  // namespace

FTScopeSameMatches::FTScopeSameMatches(const LocationInfo* location, FTOption::FTUnit unit, AllMatchesPtr argument)
  : FTFilterMatches(location, std::move(argument)), unit_(unit) {}

FTScopeSameMatches::~FTScopeSameMatches() = default;

// Comparing with the first include is enough, since equality carries over to the rest. With no
// includes the lambda never runs, so front() is not called on an empty list.
bool FTScopeSameMatches::passes(const StringMatches& includes) const {
  return std::all_of(includes.begin(), includes.end(),
                     [&](const StringMatch& include) { return sameUnit(include, includes.front(), unit_); });
}

void FTScopeSameMatches::selectExcludes(const StringMatches& includes, const StringMatches& excludes,
                                        StringMatches& out) const {
  // The empty test must come first, because it guards the call of front().
  for (const StringMatch& exclude : excludes)
    if (includes.empty() || sameUnit(exclude, includes.front(), unit_)) out.push_back(exclude);
}

FTScopeDifferentMatches::FTScopeDifferentMatches(const LocationInfo* location, FTOption::FTUnit unit,
                                                 AllMatchesPtr argument)
  : FTFilterMatches(location, std::move(argument)), unit_(unit) {}

FTScopeDifferentMatches::~FTScopeDifferentMatches() = default;

// Neighbours alone would not do: for units 1, 2, 1 only the pair of first and third reveals the
// repeat.
bool FTScopeDifferentMatches::passes(const StringMatches& includes) const {
  // Matches have as many includes as the query has words: pairs are few.
  for (std::size_t i = 0; i < includes.size(); ++i)
    for (std::size_t j = i + 1; j < includes.size(); ++j)
      if (sameUnit(includes[i], includes[j], unit_)) return false;
  return true;
}

void FTScopeDifferentMatches::selectExcludes(const StringMatches& includes, const StringMatches& excludes,
                                             StringMatches& out) const {
  for (const StringMatch& exclude : excludes) {
    // Asking for any shared unit adds an exclude once, however many includes share it. Without
    // includes the answer is false and no exclude is kept.
    const bool shared = std::any_of(includes.begin(), includes.end(),
                                    [&](const StringMatch& include) { return sameUnit(exclude, include, unit_); });
    if (shared) out.push_back(exclude);
  }
}
