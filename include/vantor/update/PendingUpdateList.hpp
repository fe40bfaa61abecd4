// The ordered list of update primitives that updating expressions evaluate to.
#pragma once

#include <vantor/update/PendingUpdate.hpp>

#include <cstddef>
#include <vector>

/// Primitives in the order their expressions produced them, held by value
/// on the heap. Nothing is checked when primitives are added; conflicts are
/// found when the list is applied.
class PendingUpdateList {
public:
  typedef std::vector<PendingUpdate>::const_iterator const_iterator;

  PendingUpdateList();
  PendingUpdateList(const PendingUpdateList& o);
  PendingUpdateList(PendingUpdateList&& o) noexcept;
  PendingUpdateList& operator=(const PendingUpdateList& o);
  PendingUpdateList& operator=(PendingUpdateList&& o) noexcept;
  ~PendingUpdateList();

  /// Appends a copy.
  void addUpdate(const PendingUpdate& update);
  /// Appends copies of all of `other`'s primitives, in their order.
  void mergeUpdates(const PendingUpdateList& other);

  const_iterator begin() const { return updates_.begin(); }
  const_iterator end() const { return updates_.end(); }
  std::size_t size() const { return updates_.size(); }
  bool empty() const { return updates_.empty(); }

private:
  std::vector<PendingUpdate> updates_;
};
