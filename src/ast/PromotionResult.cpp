// The shared start of the lazy promotions.
#include <vantor/ast/PromotionResult.hpp>

#include <vantor/items/AnyAtomicType.hpp>

// Pulls one item per next() from the input and hands atomic values to promote(); other items pass
// unchanged, and the null item that ends the sequence releases the input.
PromotionResult::PromotionResult(const LocationInfo* location, const Result& input)
  : ResultImpl(location), input_(input) {}

PromotionResult::~PromotionResult() = default;

Item::Ptr PromotionResult::next(DynamicContext* context) {
  const Item::Ptr item = input_->next(context);
  if (item.isNull()) {
    input_ = Result();
    return item;
  }
  if (!item->isAtomicValue()) return item;
  return promote(static_cast<const AnyAtomicType*>(item.get()), item, context);
}
