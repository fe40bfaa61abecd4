// The pending update list: an ordered vector of primitives.
#include <vantor/update/PendingUpdateList.hpp>

#include <algorithm>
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
  // Reserved first, so merging a list into itself never reads moved storage;
  // geometrically, so that merging one primitive at a time stays linear.
  const std::size_t count = other.updates_.size();
  const std::size_t needed = updates_.size() + count;
  if (needed > updates_.capacity()) updates_.reserve(std::max(needed, 2 * updates_.capacity()));
  for (std::size_t i = 0; i < count; ++i) updates_.push_back(other.updates_[i]);
}
