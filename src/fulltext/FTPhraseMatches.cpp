// Phrase matches: each occurrence of the first word, and the others on the tokens after it.
#include "FTPhraseMatches.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTContext.hpp>

#include <algorithm>

// Finds a phrase by position lookups instead of combining streams. The caller adds the words
// first, in phrase order, and each addWord stores that word's occurrences from the token store.
// Each call of next then takes further occurrences of the first word as starting points and probes
// the other words' lists through at, until one start has them all or the starts run out.
FTPhraseMatches::FTPhraseMatches(const LocationInfo* location) : AllMatches(location) {}

FTPhraseMatches::~FTPhraseMatches() = default;

void FTPhraseMatches::addWord(const XMLCh* word, StaticContext::FTCaseOption mode, FTContext* context) {
  Word entry;
  // The query position is used up even when the word has no occurrences, so later words keep their
  // numbering.
  entry.queryPos = context->queryPos++;
  if (const TokenStream::Ptr found = context->tokenStore->findTokens(word, mode))
    for (TokenInfo token = found->next(); token.word != nullptr; token = found->next())
      entry.occurrences.push_back(token);
  words_.push_back(std::move(entry));
}

const TokenInfo* FTPhraseMatches::at(std::size_t i, std::uint64_t position) const {
  const std::vector<TokenInfo>& occurrences = words_[i].occurrences;
  // The search yields the first token not before the position, which may lie beyond it, hence the
  // equality test below.
  const auto found = std::lower_bound(occurrences.begin(), occurrences.end(), position,
                                      [](const TokenInfo& token, std::uint64_t p) { return token.position < p; });
  return found != occurrences.end() && found->position == position ? &*found : nullptr;
}

bool FTPhraseMatches::next(DynamicContext* context) {
  includes_.clear();
  if (words_.empty()) return false;
  const std::vector<TokenInfo>& firsts = words_.front().occurrences;
  while (candidate_ < firsts.size()) {
    // Moving on before the check lets the next call resume after this start, whether it matched or
    // not.
    const std::uint64_t start = firsts[candidate_++].position;
    context->testInterrupt();
    // With the first word at 3 and 7 and the second only at 8, start 3 fails for lack of a token
    // at 4, and start 7 matches.
    for (std::size_t i = 0; i < words_.size(); ++i) {
      const TokenInfo* token = at(i, start + i);
      if (token == nullptr) {
        includes_.clear();
        break;
      }
      StringMatch match;
      match.tokenInfo = *token;
      match.queryPos = words_[i].queryPos;
      includes_.push_back(match);
    }
    if (!includes_.empty()) return true;
  }
  return false;
}
