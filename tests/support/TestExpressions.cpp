// Test doubles of the expression tree and of lazy results.
#include "support/TestExpressions.hpp"

#include "support/TestItems.hpp"
#include "support/TestSupport.hpp"

#include <vantor/runtime/Result.hpp>

#include <string>
#include <utility>

namespace vt {

namespace {

[[noreturn]] void unsupported() {
  raiseUnsupported(u"TestExpression", u"anything but createResult and generateEvents");
}

}  // namespace

CountingResult::CountingResult(int count, int* pulls) : ResultImpl(nullptr), count_(count), pulls_(pulls) {}

RefCountPointer<const Item> CountingResult::next(DynamicContext*) {
  if (produced_ == count_) return RefCountPointer<const Item>();
  ++produced_;
  ++*pulls_;
  const std::string digits = std::to_string(produced_);
  return TestAtomic::make(std::u16string(digits.begin(), digits.end()));
}

TestExpression::TestExpression(XPath2MemoryManager* mm, ResultFn result, EventsFn events)
  : memMgr_(mm), analysis_(mm), result_(std::move(result)), events_(std::move(events)) {}

Result TestExpression::createResult(DynamicContext* context, int) const {
  return result_(context);
}

EventGenerator::Ptr TestExpression::generateEvents(EventHandler* events, DynamicContext* context, bool, bool) const {
  if (!events_) unsupported();
  return events_(events, context);
}

void TestExpression::release() {
  unsupported();
}
ASTNode* TestExpression::copy(DynamicContext*) const {
  unsupported();
}
bool TestExpression::isSubsetOf(const ASTNode*) const {
  unsupported();
}
bool TestExpression::isEqualTo(const ASTNode*) const {
  unsupported();
}
ASTNode* TestExpression::staticResolution(StaticContext*) {
  unsupported();
}
ASTNode* TestExpression::staticTyping(StaticContext*, StaticTyper*) {
  unsupported();
}
ASTNode* TestExpression::staticTypingImpl(StaticContext*) {
  unsupported();
}
bool TestExpression::isConstant() const {
  unsupported();
}
bool TestExpression::isDateOrTimeAndHasNoTimezone(StaticContext*) const {
  unsupported();
}
Result TestExpression::iterateResult(const Result&, DynamicContext*) const {
  unsupported();
}

}  // namespace vt
