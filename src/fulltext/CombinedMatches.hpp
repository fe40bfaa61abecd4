// One stream over several: the shared end of the disjunction and conjunction builders.
#pragma once

#include <vantor/fulltext/AllMatches.hpp>

#include <memory>
#include <utility>
#include <vector>

typedef std::vector<AllMatchesPtr> MatchStreams;

/// None gives null (no match), one gives that stream itself, more a new
/// `Many` (a disjunction or conjunction) over them, located at `location`.
template <class Many>
AllMatchesPtr combinedMatches(MatchStreams streams, const LocationInfo* location) {
  if (streams.empty()) return nullptr;
  if (streams.size() == 1) return std::move(streams.front());
  auto many = std::make_unique<Many>(location);
  for (AllMatchesPtr& stream : streams) many->addMatches(std::move(stream));
  return many;
}
