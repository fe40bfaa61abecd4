// The mild negation's stream.
#pragma once

#include <vantor/fulltext/AllMatches.hpp>

#include <cstdint>
#include <set>

/// The left operand's matches none of whose includes stands on a token that
/// a match of the right operand found. The right operand is drained into
/// those positions on the first call. A match with excludes on either side
/// raises FTDY0017 when it is pulled.
class FTMildnotMatches : public AllMatches {
public:
  /// `right` may be null: nothing is taken away.
  FTMildnotMatches(const LocationInfo* location, AllMatchesPtr left, AllMatchesPtr right);
  ~FTMildnotMatches() override;

  bool next(DynamicContext* context) override;
  const StringMatches& getStringIncludes() override;
  const StringMatches& getStringExcludes() override;

private:
  void drainRight(DynamicContext* context);

  AllMatchesPtr left_;
  AllMatchesPtr right_;
  bool drained_ = false;
  std::set<std::uint32_t> excluded_;
};
