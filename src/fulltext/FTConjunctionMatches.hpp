// Every combination of one match from each of several streams.
#pragma once

#include "BufferedMatches.hpp"

#include <vantor/fulltext/AllMatches.hpp>

#include <memory>
#include <vector>

/// Enumerates the combinations like an odometer whose last argument turns
/// fastest; the arguments are replayed from their buffers, so each is pulled
/// once. Without arguments it yields one empty match. The includes and
/// excludes of a combination are its arguments' joined in argument order.
class FTConjunctionMatches : public AllMatches {
public:
  explicit FTConjunctionMatches(const LocationInfo* location);
  ~FTConjunctionMatches() override;

  /// Appends an argument; null is not allowed.
  void addMatches(AllMatchesPtr matches);

  bool next(DynamicContext* context) override;
  const StringMatches& getStringIncludes() override;
  const StringMatches& getStringExcludes() override;

private:
  /// Resets argument `k` and every one after it to their first matches;
  /// false when one of them has none.
  bool forward(std::size_t k, DynamicContext* context);
  void deleteMatches();

  bool first_ = true;
  std::vector<std::unique_ptr<BufferedMatches>> args_;
  StringMatches includes_;
  StringMatches excludes_;
};
