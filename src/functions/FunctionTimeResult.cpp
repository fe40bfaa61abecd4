// The lazy result of vantor:time.
#include <vantor/functions/FunctionTimeResult.hpp>

#include <vantor/items/Item.hpp>

// Wraps another lazy result and holds a TimerGuard around each pull of an item, so time spent
// between pulls stays outside it.
FunctionTimeResult::FunctionTimeResult(const LocationInfo* location, Timer* timer, const Result& result)
  : ResultImpl(location), timer_(timer), result_(result) {}

FunctionTimeResult::~FunctionTimeResult() = default;

RefCountPointer<const Item> FunctionTimeResult::next(DynamicContext* context) {
  const TimerGuard counted(*timer_);
  return result_->next(context);
}
