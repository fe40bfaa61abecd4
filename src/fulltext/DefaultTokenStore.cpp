// The token store: the node's tokens in position order, filed under their
// case-folded forms in an open-addressing table, one chain of occurrences per form.
#include <vantor/fulltext/DefaultTokenStore.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/Tokenizer.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/UnicodeTransformer.hpp>

#include <string_view>
#include <utility>

namespace {

bool isASCII(const XMLCh* word, std::size_t& length) {
  const XMLCh* p = word;
  for (; *p != 0; ++p)
    if (*p >= 0x80) return false;
  length = static_cast<std::size_t>(p - word);
  return true;
}

/// `word` under one of the Unicode layer's case options (CASEFOLD,
/// UPPERCASE or LOWERCASE). Most words are ASCII, mapped here without
/// a call; case folding of ASCII is its lower case.
std::u16string caseForm(const XMLCh* word, int option, XPath2MemoryManager* mm) {
  std::size_t length = 0;
  if (isASCII(word, length)) {
    std::u16string form(word, length);
    const bool upper = option == UnicodeTransformer::UPPERCASE;
    for (char16_t& c : form) {
      if (upper && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
      if (!upper && c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 0x20);
    }
    return form;
  }
  XMLCh* mapped = UnicodeTransformer::transform(word, option, mm);
  // Only malformed text gives nothing, and the tokenizer makes no token of it.
  if (mapped == nullptr) return std::u16string(word);
  std::u16string form(mapped);
  mm->deallocate(mapped);
  return form;
}

std::uint64_t hashOf(const XMLCh* key, std::size_t length) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::size_t i = 0; i < length; ++i) h = (h ^ key[i]) * 1099511628211ull;
  return h;
}

}  // namespace

/// One key's occurrences, in position order; those not written as `written` are
/// passed over when it is set. It keeps the store, and so its words, alive.
class DefaultTokenStore::EntryStream : public TokenStream {
public:
  EntryStream(const DefaultTokenStore* store, std::uint32_t first, std::u16string written)
    : store_(store), cursor_(first), written_(std::move(written)) {}
  ~EntryStream() override = default;

  TokenInfo next() override {
    while (cursor_ != NONE) {
      const TokenInfo& token = store_->tokens_[cursor_];
      cursor_ = store_->next_[cursor_];
      if (written_.empty() || std::u16string_view(token.word) == written_) return token;
    }
    return TokenInfo();
  }

private:
  RefCountPointer<const DefaultTokenStore> store_;
  std::uint32_t cursor_;
  std::u16string written_;
};

std::u16string DefaultTokenStore::foldedKey(const XMLCh* word, XPath2MemoryManager* mm) {
  return caseForm(word, UnicodeTransformer::CASEFOLD, mm);
}

DefaultTokenStore::DefaultTokenStore(XPath2MemoryManager* mm) : mm_(mm) {}

DefaultTokenStore::DefaultTokenStore(const Node::Ptr& node, const Tokenizer* tokenizer, DynamicContext* context)
  : source_(tokenizer->tokenize(node, context)), mm_(context->getMemoryManager()) {
  for (TokenInfo token = source_->next(); token.word != nullptr; token = source_->next()) tokens_.push_back(token);
  if (tokens_.empty()) return;
  std::size_t size = 8;
  while (size < 2 * tokens_.size()) size *= 2;
  slots_.assign(size, Slot{0, 0, NONE, NONE});
  next_.assign(tokens_.size(), NONE);
  for (std::uint32_t i = 0; i < tokens_.size(); ++i) file(i);
}

DefaultTokenStore::~DefaultTokenStore() = default;

void DefaultTokenStore::file(std::uint32_t index) {
  const std::u16string key = foldedKey(tokens_[index].word, mm_);
  Slot& slot = slots_[slotIndex(key)];
  if (slot.first == NONE) {
    slot = Slot{static_cast<std::uint32_t>(keys_.size()), static_cast<std::uint32_t>(key.size()), index, index};
    keys_.append(key);
    return;
  }
  next_[slot.last] = index;
  slot.last = index;
}

std::size_t DefaultTokenStore::slotIndex(const std::u16string& key) const {
  // At most half the slots are used, so the probe ends.
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hashOf(key.data(), key.size()) & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.first == NONE) return i;
    if (slot.keyLength == key.size() && keys_.compare(slot.keyOffset, slot.keyLength, key) == 0) return i;
  }
}

TokenStream::Ptr DefaultTokenStore::findTokens(const XMLCh* word, StaticContext::FTCaseOption mode) const {
  if (slots_.empty() || word == nullptr || *word == 0) return TokenStream::Ptr();
  const Slot& slot = slots_[slotIndex(foldedKey(word, mm_))];
  if (slot.first == NONE) return TokenStream::Ptr();
  std::u16string written;
  switch (mode) {
    case StaticContext::FT_CASE_INSENSITIVE:
      break;
    case StaticContext::FT_CASE_SENSITIVE:
      written = word;
      break;
    case StaticContext::FT_UPPERCASE:
      written = caseForm(word, UnicodeTransformer::UPPERCASE, mm_);
      break;
    case StaticContext::FT_LOWERCASE:
      written = caseForm(word, UnicodeTransformer::LOWERCASE, mm_);
      break;
  }
  return TokenStream::Ptr(new EntryStream(this, slot.first, std::move(written)));
}
