// The shared cache behind result buffers.
#pragma once

#include <vantor/memory/ReferenceCounted.hpp>
#include <vantor/runtime/Result.hpp>

#include <cstddef>
#include <vector>

class DynamicContext;

/// Pulls items from its source only as far as some reader has asked and keeps
/// them for the other readers. Shared by counted reference between every
/// handle and reader; deleted with the last one.
class ResultBufferImpl : public ReferenceCounted {
public:
  /// Readers of a buffer with this maximum read count are never counted.
  static constexpr unsigned int UNLIMITED_COUNT = 0xFFFFFFFF;
  /// The end of a reader that reads to the end of the sequence.
  static constexpr std::size_t NO_END = static_cast<std::size_t>(-1);

  /// Takes `source`'s iterator over; `source` is left empty.
  ResultBufferImpl(const Result& source, unsigned int maxReadCount);
  /// A buffer of one cached item and no source.
  ResultBufferImpl(const RefCountPointer<const Item>& item, unsigned int maxReadCount);
  ~ResultBufferImpl() override;
  ResultBufferImpl(const ResultBufferImpl&) = delete;
  ResultBufferImpl& operator=(const ResultBufferImpl&) = delete;

  /// A new reader from `position` up to, not including, `end`.
  Result createResult(std::size_t position, std::size_t end = NO_END);
  /// The item at `index`, pulling the source up to it; null past the end.
  /// An error from the source passes through and leaves the cache as it was.
  RefCountPointer<const Item> item(std::size_t index, DynamicContext* context);

  /// Adds `count` more readers; unlimited on either side stays unlimited, and
  /// a sum beyond the counter's range becomes unlimited rather than wrapping.
  void increaseMaxReadCount(unsigned int count);

  unsigned int getReadCount() const { return readCount_; }
  unsigned int getMaxReadCount() const { return maxReadCount_; }
  /// Counts one reader handed out by a handle (see `ResultBuffer::createResult`).
  void incrementReadCount() { ++readCount_; }

  std::size_t getCachedCount() const { return items_.size(); }
  /// The source iterator still to be read; empty once it is exhausted.
  Result& getSource() { return source_; }

private:
  Result source_;
  std::vector<RefCountPointer<const Item>> items_;
  unsigned int readCount_ = 0;
  unsigned int maxReadCount_;
};
