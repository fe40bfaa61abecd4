// The tokens of one searched node, looked up by word.
#pragma once

#include <vantor/context/StaticContext.hpp>
#include <vantor/fulltext/TokenStream.hpp>
#include <vantor/memory/ReferenceCounted.hpp>

#include <cstdint>

/// Reference counted; read-only once built.
class TokenStore : public ReferenceCounted {
public:
  typedef RefCountPointer<TokenStore> Ptr;

  ~TokenStore() override;

  /// The occurrences of `word` under the case mode `mode`, in ascending
  /// position order; null when it has none. The stream keeps the store alive.
  virtual TokenStream::Ptr findTokens(const XMLCh* word, StaticContext::FTCaseOption mode) const = 0;
  /// The position of the node's first token: 0.
  virtual std::uint32_t getStartTokenPosition() const = 0;
  /// The position of its last token: the token count minus one, taken
  /// modulo 2^32, so 0xFFFFFFFF when the node has no token.
  virtual std::uint32_t getEndTokenPosition() const = 0;
};
