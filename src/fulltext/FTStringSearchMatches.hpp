// The occurrences of one query word in the searched node.
#pragma once

#include <vantor/context/StaticContext.hpp>
#include <vantor/fulltext/AllMatches.hpp>
#include <vantor/fulltext/TokenStream.hpp>

#include <cstdint>

struct FTContext;

/// One match per occurrence, in position order, each with one include and no excludes.
class FTStringSearchMatches : public AllMatches {
public:
  /// Takes the context's next query position and looks `word` up in its store under `mode`.
  FTStringSearchMatches(const LocationInfo* location, const XMLCh* word, StaticContext::FTCaseOption mode,
                        FTContext* context);
  ~FTStringSearchMatches() override;

  bool next(DynamicContext* context) override;
  const StringMatches& getStringIncludes() override { return includes_; }
  const StringMatches& getStringExcludes() override { return excludes_; }

private:
  std::uint32_t queryPos_;
  TokenStream::Ptr occurrences_;
  StringMatches includes_;
  StringMatches excludes_;
};
