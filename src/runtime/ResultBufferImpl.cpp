// The shared cache behind result buffers.
#include <vantor/runtime/ResultBufferImpl.hpp>

#include <vantor/items/Item.hpp>
#include <vantor/runtime/BufferedResult.hpp>

#include <vector>

ResultBufferImpl::ResultBufferImpl(const Result& source, unsigned int maxReadCount)
  : source_(source), maxReadCount_(maxReadCount) {}

ResultBufferImpl::ResultBufferImpl(const Item::Ptr& item, unsigned int maxReadCount) : maxReadCount_(maxReadCount) {
  items_.push_back(item);
}

namespace {

/// The sources of buffers released while another buffer's source is being
/// released, on this thread. A lazy value can hold a buffer over another
/// lazy value, and so on for as long as a recursion ran: such a chain is
/// released in a loop here instead of one nested destructor per link.
struct SourceRelease {
  bool draining = false;
  std::vector<Result> pending;
};

thread_local SourceRelease sourceRelease;

}  // namespace

ResultBufferImpl::~ResultBufferImpl() {
  if (source_.isNull()) return;
  SourceRelease& release = sourceRelease;
  if (release.draining) {
    // Copying moves the iterator out; the loop below deletes it.
    release.pending.push_back(source_);
    return;
  }
  release.draining = true;
  source_ = Result();
  while (!release.pending.empty()) {
    Result next = release.pending.back();
    release.pending.pop_back();
  }
  release.draining = false;
}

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
