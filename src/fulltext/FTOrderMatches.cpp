// Order checks over the argument's matches, and the excludes that keep their place.
#include "FTOrderMatches.hpp"

#include <cstddef>

namespace {

/// Two includes out of order: the earlier in the query stands later in the text.
bool outOfOrder(const StringMatch& a, const StringMatch& b) {
  return (a.queryPos > b.queryPos && a.tokenInfo.position < b.tokenInfo.position) ||
         (a.queryPos < b.queryPos && a.tokenInfo.position > b.tokenInfo.position);
}

/// An exclude stands in order with an include when it would not break the order beside it.
bool sameOrder(const StringMatch& e, const StringMatch& i) {
  return (e.queryPos < i.queryPos && e.tokenInfo.position <= i.tokenInfo.position) ||
         (e.queryPos >= i.queryPos && e.tokenInfo.position >= i.tokenInfo.position) || e.queryPos == i.queryPos;
}

}  // namespace

FTOrderMatches::~FTOrderMatches() = default;

bool FTOrderMatches::passes(const StringMatches& includes) const {
  for (std::size_t i = 0; i < includes.size(); ++i)
    for (std::size_t j = i + 1; j < includes.size(); ++j)
      if (outOfOrder(includes[i], includes[j])) return false;
  return true;
}

void FTOrderMatches::selectExcludes(const StringMatches& includes, const StringMatches& excludes,
                                    StringMatches& out) const {
  for (const StringMatch& e : excludes)
    for (const StringMatch& i : includes)
      if (sameOrder(e, i)) out.push_back(e);
}
