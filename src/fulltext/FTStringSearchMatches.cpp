// The stream of one word's occurrences, read from the node's token store.
#include "FTStringSearchMatches.hpp"

#include <vantor/fulltext/FTContext.hpp>

// Turns a word's token stream into matches of one include each. The lookup happens on
// construction, which also advances the context's query position, so the order in which streams
// are built numbers the words.
FTStringSearchMatches::FTStringSearchMatches(const LocationInfo* location, const XMLCh* word,
                                             StaticContext::FTCaseOption mode, FTContext* context)
  : AllMatches(location), queryPos_(context->queryPos++), occurrences_(context->tokenStore->findTokens(word, mode)) {
  includes_.reserve(1);
}

FTStringSearchMatches::~FTStringSearchMatches() = default;

bool FTStringSearchMatches::next(DynamicContext*) {
  includes_.clear();
  if (occurrences_.isNull()) return false;
  const TokenInfo token = occurrences_->next();
  if (token.word == nullptr) {
    // Dropping the exhausted stream makes every later call stop at the null test above instead of
    // reading past the end.
    occurrences_ = TokenStream::Ptr();
    return false;
  }
  StringMatch match;
  match.tokenInfo = token;
  match.queryPos = queryPos_;
  includes_.push_back(match);
  return true;
}
