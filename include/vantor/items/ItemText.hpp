// A text an item owns: its value, or one it makes of itself on demand, kept
// for as long as the item lives.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>

/// Holds at most one text, owned, freed with the holder. The text depends on
/// the value and on one setting besides (`tag`: a precision); asked for with
/// another tag it is not there, and keeping a second text is refused, so a
/// text once handed out stays valid while its item lives. Not thread-safe:
/// an item is used by one thread at a time.
class ItemText {
public:
  ItemText() = default;
  ~ItemText() {
    if (text_ != nullptr) release();
  }
  // A copy of an item makes its own text.
  ItemText(const ItemText&) {}
  ItemText& operator=(const ItemText&) { return *this; }

  /// A copy of `text` (null for null), kept with tag 0.
  const XMLCh* keep(const XMLCh* text);
  /// The text kept for `tag`, or null.
  const XMLCh* find(int tag) const { return text_ != nullptr && tag_ == tag ? text_ : nullptr; }
  /// Keeps a copy of the first `length` units of `text` (terminated) for
  /// `tag` and returns it; null when a text is kept already.
  const XMLCh* keep(const XMLCh* text, std::size_t length, int tag);
  /// As above, from 8-bit (ASCII) text.
  const XMLCh* keep(const char* text, std::size_t length, int tag);

private:
  XMLCh* reserve(std::size_t length, int tag);
  void release() noexcept;

  XMLCh* text_ = nullptr;
  std::size_t length_ = 0;
  int tag_ = 0;
};
