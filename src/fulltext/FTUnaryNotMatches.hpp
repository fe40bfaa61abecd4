// The negation's stream.
#pragma once

#include <vantor/fulltext/AllMatches.hpp>

/// One match: its excludes are every include of the operand's matches, its
/// includes every exclude of them (a double negation finds again). An
/// operand without matches gives one empty match; one with a match of no
/// occurrences (which holds whatever the text) gives none.
class FTUnaryNotMatches : public AllMatches {
public:
  /// `argument` may be null: the operand has no match.
  FTUnaryNotMatches(const LocationInfo* location, AllMatchesPtr argument);
  ~FTUnaryNotMatches() override;

  bool next(DynamicContext* context) override;
  const StringMatches& getStringIncludes() override { return includes_; }
  const StringMatches& getStringExcludes() override { return excludes_; }

private:
  bool first_ = true;
  AllMatchesPtr arg_;
  StringMatches includes_;
  StringMatches excludes_;
};
