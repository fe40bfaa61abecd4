// The default tokenizer: a walk over the text as the Unicode layer marks its
// word and sentence boundaries.
#include <vantor/fulltext/DefaultTokenizer.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/events/EventHandler.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/UnicodeTransformer.hpp>

#include <cstdint>
#include <string>

namespace {

/// The tokens of one text. The marked copy of the text is the stream's own:
/// each word is cut out of it in place (its closing mark overwritten by the
/// terminating zero), so words cost no copy and live as long as the stream.
class DefaultTokenStream : public TokenStream {
public:
  DefaultTokenStream(const XMLCh* text, XPath2MemoryManager* mm)
    : mm_(mm), text_(UnicodeTransformer::wordsAndSentences(text != nullptr ? text : u"", mm)) {
    // Text that is not well-formed UTF-16 is not marked: it has no tokens.
    if (text_ == nullptr) return;
    // Past the marks of the text's start, which open no sentence of their own.
    cursor_ = text_;
    for (int i = 0; i < 2 && *cursor_ != 0; ++i) ++cursor_;
  }
  ~DefaultTokenStream() override { mm_->deallocate(text_); }
  DefaultTokenStream(const DefaultTokenStream&) = delete;
  DefaultTokenStream& operator=(const DefaultTokenStream&) = delete;

  TokenInfo next() override {
    if (cursor_ == nullptr) return TokenInfo();
    for (; *cursor_ != 0; ++cursor_) {
      const XMLCh c = *cursor_;
      if (c == UnicodeTransformer::SENTENCE_MARK) {
        ++sentence_;
      } else if (c == UnicodeTransformer::WORD_MARK) {
        if (start_ == nullptr) continue;
        const XMLCh* word = start_;
        start_ = nullptr;
        if (UnicodeTransformer::isSpacesOrPunctuations(word, cursor_)) continue;
        *cursor_++ = 0;
        TokenInfo token;
        token.word = word;
        token.position = words_++;
        token.sentence = sentence_;
        return token;
      } else if (start_ == nullptr) {
        startToken();
      }
    }
    return TokenInfo();
  }

private:
  /// At a unit outside any token: a lone space or punctuation character
  /// between two marks starts none, and neither does punctuation leading a
  /// two-unit segment; anything else starts a token here.
  void startToken() {
    const XMLCh* after = cursor_ + 1;
    int length = 1;
    if (*after == UnicodeTransformer::WORD_MARK) {
      if (!UnicodeTransformer::isSpaceSeparator(cursor_) && !UnicodeTransformer::isPunctuation(cursor_, length))
        start_ = cursor_;
      return;
    }
    if (*after != 0 && after[1] == UnicodeTransformer::WORD_MARK &&
        UnicodeTransformer::isPunctuation(cursor_, length)) {
      // A punctuation pair is passed over whole; a punctuation unit alone,
      // and the unit after it is looked at on its own.
      if (length == 2) ++cursor_;
      return;
    }
    start_ = cursor_;
  }

  XPath2MemoryManager* mm_;
  XMLCh* text_;
  XMLCh* cursor_ = nullptr;
  const XMLCh* start_ = nullptr;
  std::uint32_t words_ = 0;
  std::uint32_t sentence_ = 0;
};

/// The text of an element's or a document's descendant text nodes, gathered
/// from its events into a buffer of its own: the string value the node store
/// would join and keep in the query's arena for as long as the query runs.
class TextCollector : public EventHandler {
public:
  void startDocumentEvent(const XMLCh*, const XMLCh*) override {}
  void endDocumentEvent() override {}
  void startElementEvent(const XMLCh*, const XMLCh*, const XMLCh*) override {}
  void endElementEvent(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*) override {}
  void piEvent(const XMLCh*, const XMLCh*) override {}
  void textEvent(const XMLCh* value) override { text.append(value); }
  void textEvent(const XMLCh* chars, unsigned int length) override { text.append(chars, length); }
  void commentEvent(const XMLCh*) override {}
  void attributeEvent(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*) override {}
  void namespaceEvent(const XMLCh*, const XMLCh*) override {}
  void endEvent() override {}

  std::u16string text;
};

}  // namespace

DefaultTokenizer::DefaultTokenizer() = default;

DefaultTokenizer::~DefaultTokenizer() = default;

TokenStream::Ptr DefaultTokenizer::tokenize(const Node::Ptr& node, DynamicContext* context) const {
  const XMLCh* kind = node->dmNodeKind();
  if (kind != Node::element_string && kind != Node::document_string)
    return tokenize(node->dmStringValue(context), context->getMemoryManager());
  // Searching many nodes must not grow the arena by their texts.
  TextCollector collector;
  node->generateEvents(&collector, context, /*preserveNS=*/false, /*preserveType=*/false);
  return tokenize(collector.text.c_str(), context->getMemoryManager());
}

TokenStream::Ptr DefaultTokenizer::tokenize(const XMLCh* text, XPath2MemoryManager* mm) const {
  return TokenStream::Ptr(new DefaultTokenStream(text, mm));
}
