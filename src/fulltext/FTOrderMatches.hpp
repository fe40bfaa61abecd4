// The order filter's stream.
#pragma once

#include <vantor/fulltext/AllMatches.hpp>

/// Keeps the argument's matches whose includes stand in query order: no two
/// of them have their query positions and their text positions in opposite
/// orders. An exclude is kept once for every include it stands in order with.
class FTOrderMatches : public AllMatches {
public:
  FTOrderMatches(const LocationInfo* location, AllMatchesPtr argument);
  ~FTOrderMatches() override;

  bool next(DynamicContext* context) override;
  const StringMatches& getStringIncludes() override;
  const StringMatches& getStringExcludes() override;

private:
  AllMatchesPtr arg_;
  StringMatches excludes_;
};
