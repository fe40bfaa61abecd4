// Scope guard over the focus (context item, position and size) of a dynamic context.
#pragma once

#include <vantor/memory/ReferenceCounted.hpp>

#include <cstddef>

class DynamicContext;
class Item;

/// Saves the focus at construction and puts it back at destruction, also
/// when an exception passes.
class AutoContextInfoReset {
public:
  explicit AutoContextInfoReset(DynamicContext* context);
  ~AutoContextInfoReset();
  AutoContextInfoReset(const AutoContextInfoReset&) = delete;
  AutoContextInfoReset& operator=(const AutoContextInfoReset&) = delete;

private:
  DynamicContext* context_;
  RefCountPointer<const Item> item_;
  std::size_t position_;
  std::size_t size_;
};
