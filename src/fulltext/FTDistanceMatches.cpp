// Distance checks between neighbouring occurrences, and the excludes in range.
#include "FTDistanceMatches.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

// Builds and runs the distance filter. The free function distanceMatches() picks the subclass for
// a range type, and each subclass supplies only the range test. The inherited next() calls
// passes(), which measures neighbouring includes, while selectExcludes() applies the same test
// between excludes and includes.
FTDistanceMatches::FTDistanceMatches(const LocationInfo* location, std::int64_t distance, FTOption::FTUnit unit,
                                     AllMatchesPtr argument)
  : FTFilterMatches(location, std::move(argument)), distance_(distance), unit_(unit) {}

FTDistanceMatches::~FTDistanceMatches() = default;

FTDistanceExactlyMatches::~FTDistanceExactlyMatches() = default;

FTDistanceAtLeastMatches::~FTDistanceAtLeastMatches() = default;

FTDistanceAtMostMatches::~FTDistanceAtMostMatches() = default;

FTDistanceFromToMatches::FTDistanceFromToMatches(const LocationInfo* location, std::int64_t distance,
                                                 std::int64_t distance2, FTOption::FTUnit unit, AllMatchesPtr argument)
  : FTDistanceMatches(location, distance, unit, std::move(argument)), distance2_(distance2) {}

FTDistanceFromToMatches::~FTDistanceFromToMatches() = default;

AllMatchesPtr distanceMatches(const LocationInfo* location, FTRange::Type type, std::int64_t distance,
                              std::int64_t distance2, FTOption::FTUnit unit, AllMatchesPtr argument) {
  // No stream means no matches, so there is nothing to filter and null is handed on.
  if (argument == nullptr) return nullptr;
  switch (type) {
    case FTRange::EXACTLY:
      return std::make_unique<FTDistanceExactlyMatches>(location, distance, unit, std::move(argument));
    case FTRange::AT_LEAST:
      return std::make_unique<FTDistanceAtLeastMatches>(location, distance, unit, std::move(argument));
    case FTRange::AT_MOST:
      return std::make_unique<FTDistanceAtMostMatches>(location, distance, unit, std::move(argument));
    case FTRange::FROM_TO:
      return std::make_unique<FTDistanceFromToMatches>(location, distance, distance2, unit, std::move(argument));
  }
  return nullptr;
}

std::int64_t FTDistanceMatches::distance(const StringMatch& a, const StringMatch& b, FTOption::FTUnit unit) {
  // The numbers are unsigned, so the smaller is taken from the larger after widening; a plain x -
  // y would wrap for x = 3 and y = 5.
  const auto apart = [](std::uint32_t x, std::uint32_t y) {
    return x > y ? static_cast<std::int64_t>(x) - y : static_cast<std::int64_t>(y) - x;
  };
  switch (unit) {
    case FTOption::WORDS:
      // Positions 4 and 5 give 0, and 4 and 7 give 2. Twice the same position gives -1, which
      // "exactly 0" rejects but "at most 0" accepts.
      return apart(a.tokenInfo.position, b.tokenInfo.position) - 1;
    case FTOption::SENTENCES:
      return apart(a.tokenInfo.sentence, b.tokenInfo.sentence) - 1;
    case FTOption::PARAGRAPHS:
      return apart(a.tokenInfo.paragraph, b.tokenInfo.paragraph) - 1;
  }
  return 0;
}

bool FTDistanceMatches::passes(const StringMatches& includes) const {
  if (includes.size() < 2) return true;
  // Includes may come in any position order, and the argument's list is const, so a copy is
  // sorted.
  StringMatches sorted = includes;
  std::sort(sorted.begin(), sorted.end(),
            [](const StringMatch& a, const StringMatch& b) { return a.tokenInfo.position < b.tokenInfo.position; });
  // Only neighbours count: for "exactly 0 words", positions 7, 5, 6 sort to 5, 6, 7 and pass,
  // although 5 and 7 have a word between them.
  for (std::size_t i = 1; i < sorted.size(); ++i)
    if (!distanceMatches(distance(sorted[i - 1], sorted[i], unit_))) return false;
  return true;
}

void FTDistanceMatches::selectExcludes(const StringMatches& includes, const StringMatches& excludes,
                                       StringMatches& out) const {
  for (const StringMatch& e : excludes) {
    // One include in range is enough, neighbour or not. For "exactly 0 words" and includes at 5
    // and 6, an exclude at 7 is kept (0 from 6), while one at 9 is dropped (3 and 2).
    const bool near = std::any_of(includes.begin(), includes.end(),
                                  [&](const StringMatch& i) { return distanceMatches(distance(e, i, unit_)); });
    if (near) out.push_back(e);
  }
}
