// One reader of a result buffer.
#include <vantor/runtime/BufferedResult.hpp>

#include <vantor/items/Item.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultBuffer.hpp>
#include <vantor/runtime/ResultBufferImpl.hpp>

#include <climits>

// Reads one window of a shared result buffer, from position_ up to but not including end_, where
// NO_END leaves it unbounded. Cached items come from the buffer. Past them, a sole unbounded
// reader gives way to the source itself, and other readers move to a copy of the source's
// remainder if it offers one. Once copy_ exists it stands at position_, so the two must advance
// together.
BufferedResult::BufferedResult(ResultBufferImpl* impl, std::size_t position, std::size_t end)
  : ResultImpl(nullptr), impl_(impl), position_(position), end_(end) {}

BufferedResult::~BufferedResult() = default;

Item::Ptr BufferedResult::nextOrTail(Result& tail, DynamicContext* context) {
  if (position_ >= end_) {
    tail = Result();
    return Item::Ptr();
  }
  // A bounded reader keeps the buffer: the source knows nothing of its end.
  if (end_ == ResultBufferImpl::NO_END && impl_->getRefCount() == 1 && position_ >= impl_->getCachedCount()) {
    // Nobody else holds the buffer and no cached item is left to deliver, so nothing needs storing
    // any more. The source stands just after the cached items: with 3 cached and position_ at 5,
    // it has to skip 2 first.
    Result& source = impl_->getSource();
    source->skip(static_cast<unsigned int>(position_ - impl_->getCachedCount()), context);
    // Deletes this reader and the buffer; only the source iterator lives on.
    tail = source;
    return Item::Ptr();
  }
  if (startCopy(context)) {
    if (end_ == ResultBufferImpl::NO_END) {
      // Deletes this reader; the copy moves out of it first.
      tail = copy_;
      return Item::Ptr();
    }
    Item::Ptr item = copy_->next(context);
    if (item.isNull()) {
      tail = Result();
      return item;
    }
    // Counted for copied items too, because the window's remaining length is measured from
    // position_.
    ++position_;
    return item;
  }
  Item::Ptr item = impl_->item(position_, context);
  if (item.isNull()) {
    tail = Result();
    return item;
  }
  ++position_;
  return item;
}

// True means copy_ is ready at position_. False sends the caller to the buffer: the item is
// cached, there is no source, or the source gives no copy.
bool BufferedResult::startCopy(DynamicContext* context) {
  if (!copy_.isNull()) return true;
  if (position_ < impl_->getCachedCount() || impl_->getSource().isNull()) return false;
  ResultImpl* copy = impl_->getSource()->copyRemaining(context);
  if (copy == nullptr) return false;
  copy_ = Result(copy);
  // The copy starts after the cached items, not at position_. Since skip takes an unsigned int, a
  // longer gap is crossed in several steps.
  for (std::size_t left = position_ - impl_->getCachedCount(); left > 0;) {
    const unsigned int step = left < UINT_MAX ? static_cast<unsigned int>(left) : UINT_MAX;
    copy_->skip(step, context);
    left -= step;
  }
  return true;
}

// Stops at the window's end: from position_ 2 with end_ 5, a skip of 10 moves 3.
void BufferedResult::skip(unsigned int count, DynamicContext* context) {
  const std::size_t step = count < end_ - position_ ? count : end_ - position_;
  position_ += step;
  if (!copy_.isNull()) copy_->skip(static_cast<unsigned int>(step), context);
}

bool BufferedResult::countRemaining(unsigned long long& count, DynamicContext* context) {
  if (!copy_.isNull()) {
    if (!copy_->countRemaining(count, context)) return false;
    if (end_ != ResultBufferImpl::NO_END && count > end_ - position_) count = end_ - position_;
    return true;
  }
  unsigned long long uncached = 0;
  Result& source = impl_->getSource();
  if (!source.isNull() && !source->countRemaining(uncached, context)) return false;
  // With 3 cached and 4 uncached the total is 7, so position_ 5 and end_ 6 leave 1. A position
  // beyond the total leaves 0 instead of wrapping.
  const unsigned long long total = impl_->getCachedCount() + uncached;
  const unsigned long long end = end_ == ResultBufferImpl::NO_END || end_ > total ? total : end_;
  count = end > position_ ? end - position_ : 0;
  return true;
}

void BufferedResult::toResultBuffer(unsigned int readCount, ResultBuffer& into) {
  impl_->increaseMaxReadCount(readCount);
  into = ResultBuffer(impl_.get(), position_, end_);
}

// Can only narrow the window: at position_ 2 with end_ 10, a limit of 3 sets end_ to 5, while 20
// changes nothing.
void BufferedResult::limit(std::size_t count) {
  if (count < end_ - position_) end_ = position_ + count;
}
