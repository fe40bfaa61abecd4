// Defers an expression's createResult to the first pull.
#include <vantor/runtime/LazyCreateResult.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/runtime/Result.hpp>

// Holds an expression unevaluated until something is asked of it, then puts the real iterator in
// its own place in the owning Result and passes the request on.
LazyCreateResult::LazyCreateResult(const ASTNode* expression) : ResultImpl(expression), expression_(expression) {}

LazyCreateResult::~LazyCreateResult() = default;

// A null item with a tail set means "pull again", not the end: ResultImpl::next goes on until its
// owner is empty.
Item::Ptr LazyCreateResult::nextOrTail(Result& tail, DynamicContext* context) {
  tail = expression_->createResult(context, 0);
  return Item::Ptr();
}

void LazyCreateResult::skip(unsigned int count, DynamicContext* context) {
  Result& owner = this->owner();
  // Deletes this iterator: from here on only the owner is used.
  owner = expression_->createResult(context, 0);
  owner->skip(count, context);
}

bool LazyCreateResult::countRemaining(unsigned long long& count, DynamicContext* context) {
  // Fetched before the assignment, which deletes this iterator.
  Result& owner = this->owner();
  owner = expression_->createResult(context, 0);
  return owner->countRemaining(count, context);
}

ResultImpl* LazyCreateResult::copyRemaining(DynamicContext* context) {
  Result& owner = this->owner();
  owner = expression_->createResult(context, 0);
  return owner->copyRemaining(context);
}
