// A handle that hands out any number of independent readers of one result.
#pragma once

#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultBufferImpl.hpp>

#include <cstddef>

/// Shares a `ResultBufferImpl` (or nothing: the buffer of an empty result)
/// and the position at which its readers start. Copies share the cache.
class ResultBuffer {
public:
  /// Buffers `result`, which is left empty. With a finite `maxReadCount` the
  /// handle forgets the cache after handing out that many readers, so that
  /// the last reader can take the source over.
  explicit ResultBuffer(const Result& result, unsigned int maxReadCount = ResultBufferImpl::UNLIMITED_COUNT);
  /// A buffer of one item.
  explicit ResultBuffer(const RefCountPointer<const Item>& item,
                        unsigned int maxReadCount = ResultBufferImpl::UNLIMITED_COUNT);
  /// Shares `impl`; readers start at `start` and stop before `end`.
  ResultBuffer(ResultBufferImpl* impl, std::size_t start, std::size_t end = ResultBufferImpl::NO_END);
  ResultBuffer(const ResultBuffer&) = default;
  ResultBuffer& operator=(const ResultBuffer&) = default;
  ~ResultBuffer();

  /// A new reader; an empty result once the handle has handed out its
  /// maximum number of readers, or when it buffers nothing.
  Result createResult();

  bool isNull() const { return impl_.isNull(); }
  ResultBufferImpl* getImpl() const { return impl_.get(); }

private:
  RefCountPointer<ResultBufferImpl> impl_;
  std::size_t start_ = 0;
  std::size_t end_ = ResultBufferImpl::NO_END;
};
