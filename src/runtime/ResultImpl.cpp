// Default iterator operations, all built on the tail protocol.
#include <vantor/runtime/ResultImpl.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultBuffer.hpp>
#include <vantor/runtime/ResultBufferImpl.hpp>
#include <vantor/runtime/Sequence.hpp>

#include "memory/ItemAllocator.hpp"


// Supplies the fallback operations of an iterator. next and nextOrTail are each written in terms
// of the other, so a subclass must override at least one or they recurse without end. A pull may
// replace or empty the iterator held by the owning Result, so the loops ask the owner for its
// current iterator on each turn.
ResultImpl::~ResultImpl() = default;

void* ResultImpl::operator new(std::size_t size) {
  return ItemAllocator::allocateHere(size);
}

void ResultImpl::operator delete(void* p, std::size_t size) noexcept {
  ItemAllocator::deallocateHere(p, size);
}

Result& ResultImpl::owner() const {
  if (owner_ == nullptr) VANTOR_UNREACHABLE(u"ResultImpl read without the Result that owns it");
  return *owner_;
}

Item::Ptr ResultImpl::next(DynamicContext* context) {
  // The first call may delete this iterator: from here on only the owner is used.
  Result& owner = this->owner();
  // A null item alone does not end the loop, since the iterator may have left a successor in the
  // owner.
  while (ResultImpl* current = owner.get()) {
    Item::Ptr item = current->nextOrTail(owner, context);
    if (item.notNull()) return item;
  }
  return Item::Ptr();
}

Item::Ptr ResultImpl::nextOrTail(Result& tail, DynamicContext* context) {
  Item::Ptr item = next(context);
  if (item.isNull()) tail = Result();
  return item;
}

Sequence ResultImpl::toSequence(DynamicContext* context) {
  // Takes the iterator from its previous owner, whose handle becomes empty, so the items can be
  // read only once.
  Result self(this);
  Sequence result(context->getMemoryManager());
  while (Item::Ptr item = self->next(context)) result.addItem(item);
  return result;
}

void ResultImpl::toResultBuffer(unsigned int readCount, ResultBuffer& into) {
  Result self(this);
  into = ResultBuffer(new ResultBufferImpl(self, readCount), 0);
}

// False means that the count was not worked out and the argument was not set.
bool ResultImpl::countRemaining(unsigned long long&, DynamicContext*) {
  return false;
}

ResultImpl* ResultImpl::copyRemaining(DynamicContext*) {
  return nullptr;
}

void ResultImpl::skip(unsigned int count, DynamicContext* context) {
  if (count == 0) return;
  Result& owner = this->owner();
  while (count > 0) {
    ResultImpl* current = owner.get();
    if (current == nullptr) return;
    // Null items are not counted. Skipping 3 when 2 items remain ends quietly at the empty owner.
    if (current->nextOrTail(owner, context).notNull()) --count;
  }
}
