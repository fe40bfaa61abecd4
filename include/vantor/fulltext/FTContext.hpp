// What a full-text selection is optimised and executed with.
#pragma once

#include <vantor/fulltext/TokenStore.hpp>

#include <cstdint>

class DynamicContext;
class Tokenizer;

/// A plain record on the caller's stack; nothing in it is owned but the
/// reference to the store.
struct FTContext {
  /// Numbers the query's word searches in the order they are executed:
  /// each takes the current value and increments it. 0 for every node.
  std::uint32_t queryPos = 0;
  /// Splits search strings into words.
  const Tokenizer* tokenizer = nullptr;
  /// The tokens of the node being searched; null while a tree is optimised.
  TokenStore::Ptr tokenStore;
  /// Evaluates embedded expressions; its memory manager receives the nodes
  /// `optimize` builds.
  DynamicContext* context = nullptr;
};
