// One token of a text: the word as written and where it stands.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>

/// A plain value. `word` is null in the value that ends a token stream;
/// otherwise it is null-terminated and lives as long as the stream that made
/// it (see `TokenStream`). Positions count tokens from 0, sentences from 0;
/// the default tokenizer puts every token in paragraph 0.
struct TokenInfo {
  const XMLCh* word = nullptr;
  std::uint32_t position = 0;
  std::uint32_t sentence = 0;
  std::uint32_t paragraph = 0;
};
