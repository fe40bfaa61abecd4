// The shared cache behind result buffers.
#include <vantor/runtime/ResultBufferImpl.hpp>

#include <vantor/items/Item.hpp>
#include <vantor/runtime/BufferedResult.hpp>

ResultBufferImpl::ResultBufferImpl(const Result& source, unsigned int maxReadCount)
  : source_(source), maxReadCount_(maxReadCount) {}

ResultBufferImpl::ResultBufferImpl(const Item::Ptr& item, unsigned int maxReadCount) : maxReadCount_(maxReadCount) {
  items_.push_back(item);
}

ResultBufferImpl::~ResultBufferImpl() = default;

Result ResultBufferImpl::createResult(std::size_t position, std::size_t end) {
  return Result(new BufferedResult(this, position, end));
}

Item::Ptr ResultBufferImpl::item(std::size_t index, DynamicContext* context) {
  while (index >= items_.size() && !source_.isNull()) {
    Item::Ptr item = source_->next(context);
    if (item.isNull()) {
      source_ = Result();
      break;
    }
    items_.push_back(item);
  }
  return index < items_.size() ? items_[index] : Item::Ptr();
}

void ResultBufferImpl::increaseMaxReadCount(unsigned int count) {
  if (count == UNLIMITED_COUNT || maxReadCount_ == UNLIMITED_COUNT || count >= UNLIMITED_COUNT - maxReadCount_)
    maxReadCount_ = UNLIMITED_COUNT;
  else
    maxReadCount_ += count;
}
