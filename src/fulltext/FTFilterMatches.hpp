// The streams of the positional filters that keep some of their argument's matches.
#pragma once

#include <vantor/fulltext/AllMatches.hpp>

/// Passes on the argument's matches whose includes pass the filter, with
/// the includes unchanged and the excludes the filter selects (worked out
/// on the first request). The argument is deleted when it runs out.
class FTFilterMatches : public AllMatches {
public:
  FTFilterMatches(const LocationInfo* location, AllMatchesPtr argument);
  ~FTFilterMatches() override;

  bool next(DynamicContext* context) override;
  const StringMatches& getStringIncludes() override;
  const StringMatches& getStringExcludes() override;

protected:
  /// Whether a match with these includes passes.
  virtual bool passes(const StringMatches& includes) const = 0;
  /// Appends to `out` the excludes that still apply beside these includes.
  virtual void selectExcludes(const StringMatches& includes, const StringMatches& excludes,
                              StringMatches& out) const = 0;

private:
  AllMatchesPtr arg_;
  StringMatches excludes_;
};
