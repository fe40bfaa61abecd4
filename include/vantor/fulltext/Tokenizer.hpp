// What splits texts into words for full-text search.
#pragma once

#include <vantor/fulltext/TokenStream.hpp>
#include <vantor/items/Node.hpp>

class DynamicContext;
class XPath2MemoryManager;

/// Not reference counted: the caller keeps it for as long as it reads the
/// streams it made.
class Tokenizer {
public:
  virtual ~Tokenizer();

  /// The tokens of the node's string value; `context` gives the memory
  /// manager the stream works in.
  virtual TokenStream::Ptr tokenize(const Node::Ptr& node, DynamicContext* context) const = 0;
  /// The tokens of `text` (null reads as empty), working in `mm`.
  virtual TokenStream::Ptr tokenize(const XMLCh* text, XPath2MemoryManager* mm) const = 0;
};
