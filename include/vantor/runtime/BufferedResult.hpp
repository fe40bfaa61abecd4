// One reader of a result buffer.
#pragma once

#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultImpl.hpp>

#include <cstddef>

class ResultBufferImpl;

/// Reads a buffer from a position, up to an end position when it has one.
/// Once a reader without an end is the buffer's last holder and has caught
/// up with the cache, it hands over to the source iterator, which is then
/// read directly without caching. Past the cache, a source that copies for
/// nothing (a range) is read from a copy of its own, so that the cache does
/// not take every item a reader skips.
class BufferedResult : public ResultImpl {
public:
  BufferedResult(ResultBufferImpl* impl, std::size_t position, std::size_t end);
  ~BufferedResult() override;

  RefCountPointer<const Item> nextOrTail(Result& tail, DynamicContext* context) override;
  /// Moves the position; nothing is read.
  void skip(unsigned int count, DynamicContext* context) override;
  bool countRemaining(unsigned long long& count, DynamicContext* context) override;
  /// Shares this reader's buffer from its current position to its end; the reader stays usable.
  void toResultBuffer(unsigned int readCount, ResultBuffer& into) override;
  /// Moves the end to at most `count` items past the position.
  void limit(std::size_t count);

private:
  /// True once `copy_` stands for the source from `position_` on.
  bool startCopy(DynamicContext* context);

  RefCountPointer<ResultBufferImpl> impl_;
  std::size_t position_;
  std::size_t end_;
  Result copy_;
};
