// Test doubles of the expression tree and of lazy results.
#include "support/TestExpressions.hpp"

#include "support/TestItems.hpp"

#include <vantor/runtime/Result.hpp>

#include <string>
#include <utility>

namespace vt {

CountingResult::CountingResult(int count, int* pulls) : ResultImpl(nullptr), count_(count), pulls_(pulls) {}

RefCountPointer<const Item> CountingResult::next(DynamicContext*) {
  // The end is found by equality, so count must not be negative. With count 0 the first call
  // already answers null.
  if (produced_ == count_) return RefCountPointer<const Item>();
  ++produced_;
  // Only real items are counted: with count 2, three calls give "1", "2" and null, and the counter
  // grows by 2.
  ++*pulls_;
  const std::string digits = std::to_string(produced_);
  return TestAtomic::make(std::u16string(digits.begin(), digits.end()));
}

TestExpression::TestExpression(XPath2MemoryManager* mm, ResultFn result, EventsFn events)
  : ASTNodeImpl(TEST_KIND, mm), result_(std::move(result)), events_(std::move(events)) {}

Result TestExpression::createResult(DynamicContext* context, int) const {
  return result_(context);
}

EventGenerator::Ptr TestExpression::generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                                   bool preserveType) const {
  // An empty std::function would throw when called, so the default streaming takes over here. The
  // callback is not told the two preserve flags.
  if (!events_) return ASTNodeImpl::generateEvents(events, context, preserveNS, preserveType);
  return events_(events, context);
}

PendingUpdateList TestExpression::createUpdateList(DynamicContext* context) const {
  return updates_ ? updates_(context) : PendingUpdateList();
}

void TestExpression::release() {}

ASTNode* TestExpression::staticResolution(StaticContext* context) {
  // The hook runs before the node is returned, so an exception from it ends the resolution of the
  // surrounding tree.
  if (resolve_) resolve_(context);
  return this;
}

ASTNode* TestExpression::staticTypingImpl(StaticContext*) {
  return this;
}

}  // namespace vt
