// The iterator that replays a materialised sequence.
#pragma once

#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/runtime/Sequence.hpp>

#include <cstddef>

/// Replays its own copy of a sequence. `skip` only moves the index, and
/// `toSequence` copies the remaining items without consuming the iterator.
class SequenceResult : public ResultImpl {
public:
  SequenceResult(const LocationInfo* location, const Sequence& sequence);
  ~SequenceResult() override;

  RefCountPointer<const Item> nextOrTail(Result& tail, DynamicContext* context) override;
  /// The items from the current index on, on Xerces-C's global memory
  /// manager; the iterator keeps its place.
  Sequence toSequence(DynamicContext* context) override;
  void skip(unsigned int count, DynamicContext* context) override;
  bool countRemaining(unsigned long long& count, DynamicContext* context) override;

private:
  Sequence sequence_;
  std::size_t index_ = 0;
};
