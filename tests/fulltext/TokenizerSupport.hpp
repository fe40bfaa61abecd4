// Test helpers of the full-text suite: a tokenizer over a fixed text and the
// tokens of a stream as one line.
#pragma once

#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/DefaultTokenizer.hpp>

#include "support/TestSupport.hpp"

#include <string>
#include <utility>

namespace vt {

/// Tokenizes its own text whatever node it is given, so a store can be built
/// over text no document could hold (a lone surrogate).
class TextTokenizer : public Tokenizer {
public:
  explicit TextTokenizer(std::u16string text) : text_(std::move(text)) {}
  TokenStream::Ptr tokenize(const Node::Ptr&, DynamicContext* context) const override {
    return tokenize(text_.c_str(), context->getMemoryManager());
  }
  TokenStream::Ptr tokenize(const XMLCh* text, XPath2MemoryManager* mm) const override {
    return DefaultTokenizer().tokenize(text, mm);
  }

private:
  std::u16string text_;
};

/// "word@position.sentence" for every token, separated by spaces.
inline std::string tokenLine(const TokenStream::Ptr& tokens) {
  std::string line;
  if (tokens.isNull()) return "null";
  for (TokenInfo token = tokens->next(); token.word != nullptr; token = tokens->next()) {
    if (!line.empty()) line += ' ';
    line += utf8(token.word) + "@" + std::to_string(token.position) + "." + std::to_string(token.sentence);
  }
  return line;
}

}  // namespace vt
