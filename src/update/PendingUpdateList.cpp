// The pending update list: an ordered vector of primitives.
#include <vantor/update/PendingUpdateList.hpp>

#include <cstddef>

PendingUpdateList::PendingUpdateList() = default;
PendingUpdateList::PendingUpdateList(const PendingUpdateList& o) = default;
PendingUpdateList::PendingUpdateList(PendingUpdateList&& o) noexcept = default;
PendingUpdateList& PendingUpdateList::operator=(const PendingUpdateList& o) = default;
PendingUpdateList& PendingUpdateList::operator=(PendingUpdateList&& o) noexcept = default;
PendingUpdateList::~PendingUpdateList() = default;

void PendingUpdateList::addUpdate(const PendingUpdate& update) {
  updates_.push_back(update);
}

void PendingUpdateList::mergeUpdates(const PendingUpdateList& other) {
  // Reserved first, so merging a list into itself never reads moved storage.
  const std::size_t count = other.updates_.size();
  updates_.reserve(updates_.size() + count);
  for (std::size_t i = 0; i < count; ++i) updates_.push_back(other.updates_[i]);
}
