// The matches of a phrase of words, found by position rather than by trying combinations.
#pragma once

#include <vantor/context/StaticContext.hpp>
#include <vantor/fulltext/AllMatches.hpp>
#include <vantor/fulltext/TokenInfo.hpp>

#include <cstdint>
#include <vector>

struct FTContext;

/// The same matches, in the same order, as the conjunction of the words'
/// searches under "ordered" and "exactly 0 words": the words on consecutive
/// tokens in query order. A conjunction would try every combination of
/// occurrences, which grows with the power of the phrase's length; here
/// each occurrence of the first word is one candidate.
class FTPhraseMatches : public AllMatches {
public:
  explicit FTPhraseMatches(const LocationInfo* location);
  ~FTPhraseMatches() override;

  /// The next word of the phrase: it takes the context's next query
  /// position and its occurrences in the context's store under `mode`.
  void addWord(const XMLCh* word, StaticContext::FTCaseOption mode, FTContext* context);
  bool empty() const { return words_.empty(); }

  bool next(DynamicContext* context) override;
  const StringMatches& getStringIncludes() override { return includes_; }
  const StringMatches& getStringExcludes() override { return excludes_; }

private:
  struct Word {
    std::uint32_t queryPos;
    /// In ascending position order.
    std::vector<TokenInfo> occurrences;
  };

  /// The occurrence of word `i` at `position`, or null.
  const TokenInfo* at(std::size_t i, std::uint64_t position) const;

  std::vector<Word> words_;
  std::size_t candidate_ = 0;
  StringMatches includes_;
  StringMatches excludes_;
};
