// The scope filter's streams: "same" and "different" sentence or paragraph.
#pragma once

#include "FTFilterMatches.hpp"

#include <vantor/fulltext/FTOption.hpp>

/// Keeps the argument's matches whose includes all lie in one unit; a match
/// of fewer than two includes passes. The excludes kept are those in that
/// unit (all of them when there is no include).
class FTScopeSameMatches : public FTFilterMatches {
public:
  FTScopeSameMatches(const LocationInfo* location, FTOption::FTUnit unit, AllMatchesPtr argument);
  ~FTScopeSameMatches() override;

protected:
  bool passes(const StringMatches& includes) const override;
  void selectExcludes(const StringMatches& includes, const StringMatches& excludes, StringMatches& out) const override;

private:
  FTOption::FTUnit unit_;
};

/// Keeps the argument's matches whose includes lie in units of their own,
/// no two in one; a match of fewer than two includes passes. The excludes
/// kept are those that share a unit with an include.
class FTScopeDifferentMatches : public FTFilterMatches {
public:
  FTScopeDifferentMatches(const LocationInfo* location, FTOption::FTUnit unit, AllMatchesPtr argument);
  ~FTScopeDifferentMatches() override;

protected:
  bool passes(const StringMatches& includes) const override;
  void selectExcludes(const StringMatches& includes, const StringMatches& excludes, StringMatches& out) const override;

private:
  FTOption::FTUnit unit_;
};
