// A materialised sequence of items, with document-order and collation sorting.
#pragma once

#include <vantor/memory/ReferenceCounted.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <iterator>

XERCES_CPP_NAMESPACE_BEGIN
class MemoryManager;
XERCES_CPP_NAMESPACE_END

class ATDecimalOrDerived;
class Collation;
class DynamicContext;
class Item;

/// A vector of shared items. Storage comes from the given Xerces-C memory
/// manager (the heap when null), which must outlive the sequence; a sequence
/// of at most one item keeps it inline and allocates nothing.
class Sequence {
public:
  typedef RefCountPointer<const Item> ItemPtr;
  typedef ItemPtr* iterator;
  typedef const ItemPtr* const_iterator;
  typedef std::reverse_iterator<iterator> reverse_iterator;
  typedef std::reverse_iterator<const_iterator> const_reverse_iterator;

  explicit Sequence(XERCES_CPP_NAMESPACE::MemoryManager* mm = nullptr);
  /// One item, or empty when `item` is null.
  explicit Sequence(const ItemPtr& item, XERCES_CPP_NAMESPACE::MemoryManager* mm = nullptr);
  /// Empty, with room reserved for `initialSize` items.
  Sequence(std::size_t initialSize, XERCES_CPP_NAMESPACE::MemoryManager* mm);
  /// Same memory manager, same items.
  Sequence(const Sequence& o);
  Sequence(Sequence&& o) noexcept;
  /// The items of `o`, with storage from `mm`.
  Sequence(const Sequence& o, XERCES_CPP_NAMESPACE::MemoryManager* mm);
  /// The items of `o` from index `start` on; empty when `start` is not below its length.
  Sequence(const Sequence& o, std::size_t start, XERCES_CPP_NAMESPACE::MemoryManager* mm);
  /// Both assignments copy (or move) the items; the target keeps its memory manager.
  Sequence& operator=(const Sequence& o);
  Sequence& operator=(Sequence&& o);
  ~Sequence();

  /// Raise an internal error when the sequence is too short.
  const ItemPtr& first() const;
  const ItemPtr& second() const;
  /// The caller keeps `index` below the length; it is not tested.
  const ItemPtr& item(std::size_t index) const { return data_[index]; }
  /// The item at a decimal index (rounded half away from zero); a negative
  /// index raises `MiscException` "Index less than zero", one beyond the end
  /// an internal error.
  const ItemPtr& item(const RefCountPointer<const ATDecimalOrDerived>& index) const;

  iterator begin() { return data_; }
  iterator end() { return data_ + size_; }
  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  std::size_t getLength() const { return size_; }
  bool isEmpty() const { return size_ == 0; }
  /// Releases every item and keeps the storage for reuse.
  void clear();

  void addItem(const ItemPtr& item);
  void addItemFront(const ItemPtr& item);
  void joinSequence(const Sequence& other);

  /// Sorts nodes into document order and removes duplicates; a sequence
  /// without nodes is left as it is. A mix of nodes and other items raises
  /// `TypeErrorException` (XPTY0018) and leaves the sequence unchanged.
  void sortIntoDocumentOrder(const DynamicContext* context);
  /// Sorts by the collation's order of the items' string values (not stable).
  void sortWithCollation(const Collation* collation, const DynamicContext* context);

  XERCES_CPP_NAMESPACE::MemoryManager* getMemoryManager() const { return mm_; }

private:
  ItemPtr* inlineSlot() { return reinterpret_cast<ItemPtr*>(slot_); }
  bool isInline() const { return data_ == reinterpret_cast<const ItemPtr*>(slot_); }
  void reserve(std::size_t capacity);
  void destroyItems(std::size_t from);
  void releaseStorage();
  void copyFrom(const_iterator first, const_iterator last);
  void moveFrom(Sequence& o) noexcept;

  ItemPtr* data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 1;
  XERCES_CPP_NAMESPACE::MemoryManager* mm_;
  alignas(ItemPtr) unsigned char slot_[sizeof(ItemPtr)];
};
