// Window checks over the argument's matches, and the excludes inside the window.
#include "FTWindowMatches.hpp"

#include <algorithm>
#include <utility>

namespace {

/// The smallest and largest unit value of `includes`, which is not empty.
std::pair<std::int64_t, std::int64_t> span(const StringMatches& includes, FTOption::FTUnit unit) {
  std::int64_t low = FTOption::unitValue(includes.front(), unit);
  std::int64_t high = low;
  for (const StringMatch& include : includes) {
    const std::int64_t value = FTOption::unitValue(include, unit);
    low = std::min(low, value);
    high = std::max(high, value);
  }
  return {low, high};
}

}  // namespace

FTWindowMatches::FTWindowMatches(const LocationInfo* location, std::int64_t size, FTOption::FTUnit unit,
                                 AllMatchesPtr argument)
  : FTFilterMatches(location, std::move(argument)), size_(size), unit_(unit) {}

FTWindowMatches::~FTWindowMatches() = default;

bool FTWindowMatches::passes(const StringMatches& includes) const {
  if (includes.empty()) return false;
  const auto [low, high] = span(includes, unit_);
  // Unit values are 32-bit, so the width cannot overflow.
  return high - low + 1 <= size_;
}

void FTWindowMatches::selectExcludes(const StringMatches& includes, const StringMatches& excludes,
                                     StringMatches& out) const {
  const std::int64_t start = span(includes, unit_).first;
  for (const StringMatch& exclude : excludes) {
    const std::int64_t value = FTOption::unitValue(exclude, unit_);
    if (value >= start && value - start < size_) out.push_back(exclude);
  }
}
