// Owned item texts, in the item allocator's blocks when they are short.
#include <vantor/items/ItemText.hpp>

#include "memory/ItemAllocator.hpp"

#include <algorithm>

// Holds one owned, null-terminated text: the first reserve wins, and later ones return null and
// change nothing, so pointers already handed out stay valid. The keep overloads copy into the
// reserved block and pass that null on.
XMLCh* ItemText::reserve(std::size_t length, int tag) {
  if (text_ != nullptr) return nullptr;
  text_ = static_cast<XMLCh*>(ItemAllocator::allocate((length + 1) * sizeof(XMLCh)));
  text_[length] = 0;
  length_ = length;
  tag_ = tag;
  return text_;
}

const XMLCh* ItemText::keep(const XMLCh* text) {
  if (text == nullptr) return nullptr;
  const XMLCh* end = text;
  while (*end != 0) ++end;
  return keep(text, static_cast<std::size_t>(end - text), 0);
}

const XMLCh* ItemText::keep(const XMLCh* text, std::size_t length, int tag) {
  XMLCh* copy = reserve(length, tag);
  if (copy != nullptr) std::copy(text, text + length, copy);
  return copy;
}

// Widens char by char, which suits ASCII such as number texts.
const XMLCh* ItemText::keep(const char* text, std::size_t length, int tag) {
  XMLCh* copy = reserve(length, tag);
  if (copy != nullptr) std::copy(text, text + length, copy);
  return copy;
}

// The size is recomputed from length_, which must still be the reserved length.
void ItemText::release() noexcept {
  ItemAllocator::deallocate(text_, (length_ + 1) * sizeof(XMLCh));
  text_ = nullptr;
}
