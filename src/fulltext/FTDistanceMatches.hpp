// The distance filter's streams: one per range type, differing only in the test.
#pragma once

#include "FTFilterMatches.hpp"

#include <vantor/fulltext/FTOption.hpp>

#include <cstdint>

/// Keeps the argument's matches whose neighbouring includes, in position
/// order, all lie a distance in range apart; a match of fewer than two
/// includes passes. Distances are signed: two occurrences on one token are
/// -1 words apart. An exclude is kept when one include lies in range of it.
class FTDistanceMatches : public FTFilterMatches {
public:
  FTDistanceMatches(const LocationInfo* location, std::int64_t distance, FTOption::FTUnit unit, AllMatchesPtr argument);
  ~FTDistanceMatches() override;

  /// Whether `distance` is in the range.
  virtual bool distanceMatches(std::int64_t distance) const = 0;
  /// The distance of two occurrences in `unit`: the words between them, or
  /// the difference of their sentence or paragraph numbers; 0 for another unit.
  static std::int64_t distance(const StringMatch& a, const StringMatch& b, FTOption::FTUnit unit);

protected:
  bool passes(const StringMatches& includes) const override;
  void selectExcludes(const StringMatches& includes, const StringMatches& excludes, StringMatches& out) const override;

  std::int64_t distance_;

private:
  FTOption::FTUnit unit_;
};

/// "exactly n".
class FTDistanceExactlyMatches : public FTDistanceMatches {
public:
  using FTDistanceMatches::FTDistanceMatches;
  ~FTDistanceExactlyMatches() override;
  bool distanceMatches(std::int64_t distance) const override { return distance == distance_; }
};
