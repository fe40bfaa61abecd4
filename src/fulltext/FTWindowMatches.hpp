// The window filter's stream.
#pragma once

#include "FTFilterMatches.hpp"

#include <vantor/fulltext/FTOption.hpp>

#include <cstdint>

/// Keeps the argument's matches whose includes fit into a window of n units
/// (a match without includes fits none), each reported once with its window
/// starting at its first include; the excludes kept are those inside that
/// window. The size is signed: below 1 nothing fits.
class FTWindowMatches : public FTFilterMatches {
public:
  FTWindowMatches(const LocationInfo* location, std::int64_t size, FTOption::FTUnit unit, AllMatchesPtr argument);
  ~FTWindowMatches() override;

protected:
  bool passes(const StringMatches& includes) const override;
  void selectExcludes(const StringMatches& includes, const StringMatches& excludes, StringMatches& out) const override;

private:
  std::int64_t size_;
  FTOption::FTUnit unit_;
};
