// The library's tokenizer: words and sentences as the Unicode layer marks them.
#pragma once

#include <vantor/fulltext/Tokenizer.hpp>

/// No state: cheap enough to make on the stack for every evaluation. A token
/// is a word segment that holds more than spaces and punctuation; sentences
/// are numbered from the sentence marks, and every token is in paragraph 0.
/// Text that is not well-formed UTF-16 has no tokens.
class DefaultTokenizer : public Tokenizer {
public:
  DefaultTokenizer();
  ~DefaultTokenizer() override;

  TokenStream::Ptr tokenize(const Node::Ptr& node, DynamicContext* context) const override;
  TokenStream::Ptr tokenize(const XMLCh* text, XPath2MemoryManager* mm) const override;
};
