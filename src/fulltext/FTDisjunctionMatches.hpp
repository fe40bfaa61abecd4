// The matches of several streams one after another.
#pragma once

#include <vantor/fulltext/AllMatches.hpp>

#include <cstddef>
#include <vector>

/// All matches of the first argument, then of the second, and so on: a
/// union that keeps duplicates. Each argument is deleted when it runs out.
class FTDisjunctionMatches : public AllMatches {
public:
  explicit FTDisjunctionMatches(const LocationInfo* location);
  ~FTDisjunctionMatches() override;

  /// Appends an argument; null is not allowed.
  void addMatches(AllMatchesPtr matches);

  bool next(DynamicContext* context) override;
  const StringMatches& getStringIncludes() override;
  const StringMatches& getStringExcludes() override;

private:
  std::vector<AllMatchesPtr> args_;
  std::size_t it_ = 0;
};
