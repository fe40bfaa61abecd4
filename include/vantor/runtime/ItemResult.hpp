// The iterator of a sequence of one item.
#pragma once

#include <vantor/runtime/ResultImpl.hpp>

/// Yields its item once, then hands over to the empty result.
class ItemResult : public ResultImpl {
public:
  ItemResult(const RefCountPointer<const Item>& item, const LocationInfo* location);
  ~ItemResult() override;

  RefCountPointer<const Item> nextOrTail(Result& tail, DynamicContext* context) override;

private:
  RefCountPointer<const Item> item_;
};
