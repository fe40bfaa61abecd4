// A pull stream of tokens: the tokens of a text, or the occurrences of one word in a store.
#pragma once

#include <vantor/fulltext/TokenInfo.hpp>
#include <vantor/memory/ReferenceCounted.hpp>

/// Reference counted; read once from front to back. The words it hands out
/// stay valid while the stream lives (a store's occurrence stream keeps its
/// store, and so the store's words, alive).
class TokenStream : public ReferenceCounted {
public:
  typedef RefCountPointer<TokenStream> Ptr;

  ~TokenStream() override;

  /// The next token; one whose `word` is null when there are no more, and
  /// again on every later call.
  virtual TokenInfo next() = 0;
};
