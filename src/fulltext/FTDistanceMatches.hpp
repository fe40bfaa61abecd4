// The distance filter's streams: one per range type, differing only in the test.
#pragma once

#include "FTFilterMatches.hpp"

#include <vantor/fulltext/FTOption.hpp>
#include <vantor/fulltext/FTRange.hpp>

#include <cstdint>

/// Keeps the argument's matches whose neighbouring includes, in position
/// order, all lie a distance in range apart; a match of fewer than two
/// includes passes. Distances are signed and count the units between the
/// two: neighbouring words (or sentences) are 0 apart, two occurrences in
/// one token (or sentence) -1. An exclude is kept when one include lies in
/// range of it.
class FTDistanceMatches : public FTFilterMatches {
public:
  FTDistanceMatches(const LocationInfo* location, std::int64_t distance, FTOption::FTUnit unit, AllMatchesPtr argument);
  ~FTDistanceMatches() override;

  /// Whether `distance` is in the range.
  virtual bool distanceMatches(std::int64_t distance) const = 0;
  /// The distance of two occurrences in `unit`: the words, sentences or
  /// paragraphs between them; 0 for another unit.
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

/// "at least n".
class FTDistanceAtLeastMatches : public FTDistanceMatches {
public:
  using FTDistanceMatches::FTDistanceMatches;
  ~FTDistanceAtLeastMatches() override;
  bool distanceMatches(std::int64_t distance) const override { return distance >= distance_; }
};

/// "at most n".
class FTDistanceAtMostMatches : public FTDistanceMatches {
public:
  using FTDistanceMatches::FTDistanceMatches;
  ~FTDistanceAtMostMatches() override;
  bool distanceMatches(std::int64_t distance) const override { return distance <= distance_; }
};

/// "from n to m".
class FTDistanceFromToMatches : public FTDistanceMatches {
public:
  FTDistanceFromToMatches(const LocationInfo* location, std::int64_t distance, std::int64_t distance2,
                          FTOption::FTUnit unit, AllMatchesPtr argument);
  ~FTDistanceFromToMatches() override;
  bool distanceMatches(std::int64_t distance) const override {
    return distance >= distance_ && distance <= distance2_;
  }

private:
  std::int64_t distance2_;
};

/// The stream of the range `type` over `argument`; `distance2` counts only for FROM_TO.
AllMatchesPtr distanceMatches(const LocationInfo* location, FTRange::Type type, std::int64_t distance,
                              std::int64_t distance2, FTOption::FTUnit unit, AllMatchesPtr argument);
