// A materialised sequence: a small vector of items with one inline slot, and
// the two sorts.
#include <vantor/runtime/Sequence.hpp>

#include <vantor/context/Collation.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/utils/NumUtils.hpp>

#include <xercesc/framework/MemoryManager.hpp>

#include <algorithm>
#include <new>
#include <utility>

// Keeps items in one inline slot or in a larger block from the memory manager, with global
// operator new standing in for a null manager. The first size_ slots hold live pointers and the
// rest is raw memory, so code that grows or shrinks the sequence constructs and destroys slots by
// hand. A block stays with the manager that allocated it, which decides whether a move can take
// over storage or must move item by item.
XERCES_CPP_NAMESPACE_USE

namespace {

void* allocateBlock(MemoryManager* mm, std::size_t bytes) {
  return mm != nullptr ? mm->allocate(bytes) : ::operator new(bytes);
}

void freeBlock(MemoryManager* mm, void* p) {
  if (mm != nullptr)
    mm->deallocate(p);
  else
    ::operator delete(p);
}

const Node* asNode(const Item::Ptr& item) {
  return static_cast<const Node*>(item.get());
}

}  // namespace

Sequence::Sequence(MemoryManager* mm) : data_(inlineSlot()), mm_(mm) {}

Sequence::Sequence(const ItemPtr& item, MemoryManager* mm) : data_(inlineSlot()), mm_(mm) {
  if (item.notNull()) addItem(item);
}

Sequence::Sequence(std::size_t initialSize, MemoryManager* mm) : data_(inlineSlot()), mm_(mm) {
  reserve(initialSize);
}

Sequence::Sequence(const Sequence& o) : data_(inlineSlot()), mm_(o.mm_) {
  copyFrom(o.begin(), o.end());
}

Sequence::Sequence(Sequence&& o) noexcept : data_(inlineSlot()), mm_(o.mm_) {
  moveFrom(o);
}

Sequence::Sequence(const Sequence& o, MemoryManager* mm) : data_(inlineSlot()), mm_(mm) {
  copyFrom(o.begin(), o.end());
}

// A start at or past the end gives an empty sequence.
Sequence::Sequence(const Sequence& o, std::size_t start, MemoryManager* mm) : data_(inlineSlot()), mm_(mm) {
  if (start < o.size_) copyFrom(o.begin() + start, o.end());
}

Sequence& Sequence::operator=(const Sequence& o) {
  if (this == &o) return *this;
  clear();
  copyFrom(o.begin(), o.end());
  return *this;
}

Sequence& Sequence::operator=(Sequence&& o) {
  if (this == &o) return *this;
  clear();
  if (mm_ == o.mm_) {
    // The old block has to go first, because moveFrom overwrites data_ without freeing it.
    releaseStorage();
    moveFrom(o);
    return *this;
  }
  // Storage cannot change managers; only the references move.
  reserve(o.size_);
  // The moved-from pointers left in the source are still live objects, which its clear then
  // destroys.
  for (ItemPtr& item : o) new (data_ + size_++) ItemPtr(std::move(item));
  o.clear();
  return *this;
}

Sequence::~Sequence() {
  destroyItems(0);
  releaseStorage();
}

const Sequence::ItemPtr& Sequence::first() const {
  if (size_ < 1) VANTOR_UNREACHABLE(u"Sequence::first called on an empty sequence");
  return data_[0];
}

const Sequence::ItemPtr& Sequence::second() const {
  if (size_ < 2) VANTOR_UNREACHABLE(u"Sequence::second called on a sequence of fewer than two items");
  return data_[1];
}

const Sequence::ItemPtr& Sequence::item(const RefCountPointer<const ATDecimalOrDerived>& index) const {
  if (index->isNegative()) VANTOR_RAISE(MiscException, u"Sequence:item", u"Index less than zero", nullptr);
  const int position = NumUtils::MAPMtoInt(index->asMAPM());
  if (static_cast<std::size_t>(position) >= size_) VANTOR_UNREACHABLE(u"Sequence::item beyond the end of the sequence");
  return data_[position];
}

// Keeps the block, so refilling up to the same capacity allocates nothing.
void Sequence::clear() {
  destroyItems(0);
}

void Sequence::addItem(const ItemPtr& item) {
  ItemPtr copy(item);  // `item` may be one of ours, about to move
  // From the inline slot the capacity grows 1, 2, 4, 8.
  if (size_ == capacity_) reserve(capacity_ * 2);
  new (data_ + size_) ItemPtr(std::move(copy));
  ++size_;
}

void Sequence::addItemFront(const ItemPtr& item) {
  ItemPtr copy(item);
  if (size_ == capacity_) reserve(capacity_ * 2);
  if (size_ == 0) {
    new (data_) ItemPtr(std::move(copy));
  } else {
    // The slot past the end is raw and needs construction, while the others are live and take
    // assignment. Putting X before A, B constructs B in slot 2, moves A to slot 1 and assigns X to
    // slot 0.
    new (data_ + size_) ItemPtr(std::move(data_[size_ - 1]));
    std::move_backward(data_, data_ + size_ - 1, data_ + size_);
    data_[0] = std::move(copy);
  }
  ++size_;
}

void Sequence::joinSequence(const Sequence& other) {
  if (&other == this) {
    const Sequence copy(other);
    joinSequence(copy);
    return;
  }
  reserve(size_ + other.size_);
  for (const ItemPtr& item : other) new (data_ + size_++) ItemPtr(item);
}

void Sequence::sortIntoDocumentOrder(const DynamicContext* context) {
  if (size_ == 0) return;
  // The first item decides what all the others must be. A mixture raises an error, and a sequence
  // without nodes keeps its order.
  const bool nodes = data_[0]->isNode();
  for (const ItemPtr& item : *this) {
    if (item->isNode() != nodes)
      VANTOR_RAISE(TypeErrorException, u"Sequence::sortIntoDocumentOrder",
                   u"Cannot sort a sequence of both nodes and other items into document order [err:XPTY0018]", nullptr);
  }
  if (!nodes) return;
  auto before = [context](const ItemPtr& a, const ItemPtr& b) {
    return asNode(a)->lessThan(Node::Ptr(asNode(b)), context);
  };
  // Paths mostly yield their nodes in order already: one pass proves it.
  bool ordered = true;
  for (std::size_t i = 1; i < size_ && ordered; ++i) ordered = before(data_[i - 1], data_[i]);
  // The test is strict, so it also rules out duplicates: nodes 1, 2, 2 fail at the last pair and
  // go on to the sort and the removal below.
  if (ordered) return;
  std::sort(begin(), end(), before);
  iterator last = std::unique(
      begin(), end(), [](const ItemPtr& a, const ItemPtr& b) { return asNode(a)->equals(Node::Ptr(asNode(b))); });
  // unique relies on the sort having put equal nodes side by side. The slots it leaves behind the
  // new end still hold live pointers, which must be destroyed.
  destroyItems(static_cast<std::size_t>(last - begin()));
}

// Items that compare equal are all kept, but std::sort does not promise to keep their relative
// order.
void Sequence::sortWithCollation(const Collation* collation, const DynamicContext* context) {
  if (size_ == 0) return;
  // Any negative answer orders: a collation need not return exactly -1.
  std::sort(begin(), end(), [collation, context](const ItemPtr& a, const ItemPtr& b) {
    return collation->compare(a->asString(context), b->asString(context)) < 0;
  });
}

// Only ever grows. The new block is allocated before an item moves, so a failed allocation leaves
// the sequence unchanged.
void Sequence::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  ItemPtr* storage = static_cast<ItemPtr*>(allocateBlock(mm_, capacity * sizeof(ItemPtr)));
  for (std::size_t i = 0; i < size_; ++i) {
    new (storage + i) ItemPtr(std::move(data_[i]));
    data_[i].~ItemPtr();
  }
  // Resets data_ and capacity_ to the inline slot, so the new values must be assigned afterwards.
  releaseStorage();
  data_ = storage;
  capacity_ = capacity;
}

void Sequence::destroyItems(std::size_t from) {
  for (std::size_t i = from; i < size_; ++i) data_[i].~ItemPtr();
  if (from < size_) size_ = from;
}

// Frees memory only: the items must already be destroyed or moved out.
void Sequence::releaseStorage() {
  if (!isInline()) freeBlock(mm_, data_);
  data_ = inlineSlot();
  capacity_ = 1;
}

// Appends to what is there. The range must not lie in this sequence, because reserve may free the
// block it points into.
void Sequence::copyFrom(const_iterator first, const_iterator last) {
  reserve(size_ + static_cast<std::size_t>(last - first));
  for (; first != last; ++first) new (data_ + size_++) ItemPtr(*first);
}

// Expects this sequence to be empty, on its inline slot and on the same manager as the source,
// since a block taken over here is later freed through mm_. An inline item lives inside the source
// object, so it is moved across instead. The source ends empty and usable.
void Sequence::moveFrom(Sequence& o) noexcept {
  if (o.isInline()) {
    if (o.size_ == 1) {
      new (data_) ItemPtr(std::move(o.data_[0]));
      o.data_[0].~ItemPtr();
    }
  } else {
    data_ = o.data_;
    capacity_ = o.capacity_;
    o.data_ = o.inlineSlot();
    o.capacity_ = 1;
  }
  size_ = o.size_;
  o.size_ = 0;
}
