// The iterator of a sequence of one item.
#include <vantor/runtime/ItemResult.hpp>

#include <vantor/items/Item.hpp>
#include <vantor/runtime/Result.hpp>

#include <utility>

// Gives its one item and ends the result in the same pull.
ItemResult::ItemResult(const Item::Ptr& item, const LocationInfo* location) : ResultImpl(location), item_(item) {}

ItemResult::~ItemResult() = default;

Item::Ptr ItemResult::nextOrTail(Result& tail, DynamicContext*) {
  // Taken out first, because emptying the tail can delete this iterator.
  Item::Ptr item = std::move(item_);
  tail = Result();
  return item;
}
