// The tokens of one node in a hash table keyed by the case-folded word.
#pragma once

#include <vantor/fulltext/TokenStore.hpp>
#include <vantor/items/Node.hpp>

#include <cstdint>
#include <string>
#include <vector>

class DynamicContext;
class Tokenizer;
class XPath2MemoryManager;

/// Built in one pass over the node's tokens and read-only afterwards. It
/// keeps the node's token stream, whose text holds the words as written, and
/// its own table on the general heap, so nothing of it stays behind in the
/// query's arena when the last reference goes.
class DefaultTokenStore : public TokenStore {
public:
  /// The store of `node`'s tokens as `tokenizer` gives them.
  DefaultTokenStore(const Node::Ptr& node, const Tokenizer* tokenizer, DynamicContext* context);
  /// A store without tokens, for applications: every lookup finds nothing.
  /// `mm` is where lookups map the case of words beyond ASCII.
  explicit DefaultTokenStore(XPath2MemoryManager* mm);
  ~DefaultTokenStore() override;

  /// Case-insensitive (mode 1, and any value outside 1 to 4) finds every
  /// token whose folded form is the folded `word`; case-sensitive (2) only
  /// those written as `word`; upper case (3) only those written as `word`'s
  /// upper-case form; lower case (4) as its lower-case form.
  TokenStream::Ptr findTokens(const XMLCh* word, StaticContext::FTCaseOption mode) const override;
  std::uint32_t getStartTokenPosition() const override { return 0; }
  std::uint32_t getEndTokenPosition() const override { return static_cast<std::uint32_t>(tokens_.size()) - 1u; }
  std::uint32_t getTokenCount() const { return static_cast<std::uint32_t>(tokens_.size()); }

  /// The key a word is filed under: its full case folding (ASCII folded
  /// in place, anything else through the Unicode layer).
  static std::u16string foldedKey(const XMLCh* word, XPath2MemoryManager* mm);

private:
  class EntryStream;
  struct Slot {
    std::uint32_t keyOffset;
    std::uint32_t keyLength;
    std::uint32_t first;
    std::uint32_t last;
  };
  static constexpr std::uint32_t NONE = 0xFFFFFFFFu;

  /// Files token `index` under its key.
  void file(std::uint32_t index);
  /// The slot of `key`: the one holding it, or the empty one where it would go.
  std::size_t slotIndex(const std::u16string& key) const;

  TokenStream::Ptr source_;
  /// Every token in position order; `next_` chains the occurrences of one key.
  std::vector<TokenInfo> tokens_;
  std::vector<std::uint32_t> next_;
  /// The distinct keys one after another; slots point into it.
  std::u16string keys_;
  /// Open addressing; a power of two in size, at most half full.
  std::vector<Slot> slots_;
  /// Where the non-ASCII case mappings work.
  XPath2MemoryManager* mm_;
};
