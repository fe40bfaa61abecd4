// The order filter's stream.
#pragma once

#include "FTFilterMatches.hpp"

/// Keeps the argument's matches whose includes stand in query order: no two
/// of them have their query positions and their text positions in opposite
/// orders. An exclude is kept once for every include it stands in order with.
class FTOrderMatches : public FTFilterMatches {
public:
  using FTFilterMatches::FTFilterMatches;
  ~FTOrderMatches() override;

protected:
  bool passes(const StringMatches& includes) const override;
  void selectExcludes(const StringMatches& includes, const StringMatches& excludes, StringMatches& out) const override;
};
