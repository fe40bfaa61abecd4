// One reader of a result buffer.
#pragma once

#include <vantor/runtime/ResultImpl.hpp>

#include <cstddef>

class ResultBufferImpl;

/// Reads a buffer from a position. Once it is the buffer's last holder and
/// has caught up with the cache, it hands over to the source iterator, which
/// is then read directly without caching.
class BufferedResult : public ResultImpl {
public:
  BufferedResult(ResultBufferImpl* impl, std::size_t position);
  ~BufferedResult() override;

  RefCountPointer<const Item> nextOrTail(Result& tail, DynamicContext* context) override;
  /// Moves the position; nothing is read.
  void skip(unsigned int count, DynamicContext* context) override;
  /// Shares this reader's buffer from its current position; the reader stays usable.
  void toResultBuffer(unsigned int readCount, ResultBuffer& into) override;

private:
  RefCountPointer<ResultBufferImpl> impl_;
  std::size_t position_;
};
