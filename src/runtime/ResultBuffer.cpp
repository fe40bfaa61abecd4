// A handle that hands out any number of independent readers of one result.
#include <vantor/runtime/ResultBuffer.hpp>

#include <vantor/items/Item.hpp>

ResultBuffer::ResultBuffer(const Result& result, unsigned int maxReadCount) {
  result->toResultBuffer(maxReadCount, *this);
  // A reader that shared its cache stays behind in `result`; the caller's
  // handle is left empty all the same.
  Result dropped(result);
}

ResultBuffer::ResultBuffer(const Item::Ptr& item, unsigned int maxReadCount)
  : impl_(new ResultBufferImpl(item, maxReadCount)) {}

ResultBuffer::ResultBuffer(ResultBufferImpl* impl, std::size_t start, std::size_t end)
  : impl_(impl), start_(start), end_(end) {}

ResultBuffer::~ResultBuffer() = default;

Result ResultBuffer::createResult() {
  if (impl_.isNull()) return Result();
  Result reader = impl_->createResult(start_, end_);
  if (impl_->getMaxReadCount() != ResultBufferImpl::UNLIMITED_COUNT) {
    impl_->incrementReadCount();
    if (impl_->getMaxReadCount() <= impl_->getReadCount()) impl_ = nullptr;
  }
  return reader;
}
