// The iterator of the empty sequence.
#pragma once

#include <vantor/runtime/ResultImpl.hpp>

/// Yields nothing. The one shared instance is `Result::getEmpty()`; it holds
/// no state, so every empty handle may read through it.
class EmptyResult : public ResultImpl {
public:
  EmptyResult() : ResultImpl(nullptr) {}
  ~EmptyResult() override;

  RefCountPointer<const Item> next(DynamicContext* context) override;
  /// An empty sequence in the context's memory manager.
  Sequence toSequence(DynamicContext* context) override;
  /// Leaves `into` without a buffer.
  void toResultBuffer(unsigned int readCount, ResultBuffer& into) override;
  void skip(unsigned int count, DynamicContext* context) override;
};
