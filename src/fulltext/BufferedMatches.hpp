// A replayable view of one match stream, for the conjunction's combinations.
#pragma once

#include <vantor/fulltext/AllMatches.hpp>

#include <cstddef>
#include <vector>

/// Pulls each match of the wrapped stream once and keeps its lists; after
/// `reset` it gives the buffered matches again, in order, before pulling more.
class BufferedMatches : public AllMatches {
public:
  BufferedMatches(const LocationInfo* location, AllMatchesPtr matches);
  ~BufferedMatches() override;

  bool next(DynamicContext* context) override;
  const StringMatches& getStringIncludes() override { return includes_[pos_]; }
  const StringMatches& getStringExcludes() override { return excludes_[pos_]; }

  void reset();
  AllMatches* getAllMatches() const { return matches_.get(); }

private:
  AllMatchesPtr matches_;
  bool replay_ = false;
  std::vector<StringMatches> includes_;
  std::vector<StringMatches> excludes_;
  std::size_t pos_ = 0;
};
