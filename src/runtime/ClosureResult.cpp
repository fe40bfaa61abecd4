// A result that evaluates with the focus and variables captured at its creation.
#include <vantor/runtime/ClosureResult.hpp>

#include "ClosureScope.hpp"
#include "functions/CallStackGuard.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/debug/ASTDebugHook.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/runtime/LazyCreateResult.hpp>

// Reads an iterator with the captured focus and variables put in force around each step, and
// removed again before control returns to the reader. When evaluation ends in another closure,
// that closure takes over this capture and replaces this one in the Result that holds it, so a
// chain of tail calls is read by a loop and not by ever deeper nesting. nextOrTail does this
// through its tail; the other reading methods do it through settle.
ClosureResult::ClosureResult(const StaticAnalysis& analysis, DynamicContext* context, ResultImpl* iterator)
  : ResultImpl(iterator), capture_(analysis, context), result_(iterator) {}

ClosureResult::ClosureResult(const ASTNode* body, DynamicContext* context, std::unique_ptr<VarStoreImpl> scope,
                             DocumentCache* documents, const LocationInfo* call, bool defaultMode)
  : ResultImpl(call),
    capture_(body->getStaticAnalysis(), context, std::move(scope), documents, defaultMode),
    result_(new LazyCreateResult(body)),
    callBody_(body) {}

ClosureResult::~ClosureResult() = default;

// An expression that uses neither variables nor context flags gives the same result anywhere, so
// its iterator is returned bare, without the cost of a capture.
Result ClosureResult::create(const StaticAnalysis& analysis, DynamicContext* context, ResultImpl* iterator) {
  if (analysis.isVariableUsed() || analysis.areContextFlagsUsed())
    return Result(new ClosureResult(analysis, context, iterator));
  return Result(iterator);
}

Result ClosureResult::create(const ASTNode* expression, DynamicContext* context) {
  return create(expression->getStaticAnalysis(), context, new LazyCreateResult(expression));
}

// Wraps the body unconditionally, since the closure also carries the call's scope, documents and
// mode, and records the body for isCallOf.
Result ClosureResult::createForCall(const ASTNode* body, DynamicContext* context, std::unique_ptr<VarStoreImpl> scope,
                                    DocumentCache* documents, const LocationInfo* call, bool defaultMode) {
  return Result(new ClosureResult(body, context, std::move(scope), documents, call, defaultMode));
}

// Unfolds lazy results until a real iterator shows, without reading an item from it. If that is a
// closure, it moves into owner and the answer is true; otherwise this closure stays and the answer
// is false.
bool ClosureResult::handOver(Result& owner, DynamicContext* context) {
  CallStackGuard::check(this);
  Result rest;
  {
    const ClosureScope scope(context, capture_);
    while (dynamic_cast<LazyCreateResult*>(result_.get()) != nullptr) result_->nextOrTail(result_, context);
    ClosureResult* closure = dynamic_cast<ClosureResult*>(result_.get());
    if (closure == nullptr) return false;
    // Must come before owner changes, while the stores of this capture still exist.
    closure->capture_.takeOver(capture_);
    rest = result_;
  }
  // May delete this closure, so it waits until the scope using capture_ has ended, and rest keeps
  // the inner closure alive meanwhile.
  owner = rest;
  return true;
}

// If a call of f ends in g and g ends in h, two rounds leave h's closure in owner, and that one is
// returned. The cast holds because handOver answers true only after storing a ClosureResult there.
ClosureResult* ClosureResult::settle(ClosureResult* first, Result& owner, DynamicContext* context) {
  ClosureResult* current = first;
  while (current->handOver(owner, context)) current = static_cast<ClosureResult*>(owner.get());
  return current;
}

void ClosureResult::skip(unsigned int count, DynamicContext* context) {
  // This object may be gone after settle, so only current is used from here on.
  ClosureResult* current = settle(this, owner(), context);
  const ClosureScope scope(context, current->capture_);
  current->result_->skip(count, context);
}

bool ClosureResult::countRemaining(unsigned long long& count, DynamicContext* context) {
  ClosureResult* current = settle(this, owner(), context);
  const ClosureScope scope(context, current->capture_);
  return current->result_->countRemaining(count, context);
}

// A null from the inner iterator, meaning that it offers no copy, is passed on as it is.
ResultImpl* ClosureResult::copyRemaining(DynamicContext* context) {
  ClosureResult* current = settle(this, owner(), context);
  const ClosureScope scope(context, current->capture_);
  return current->result_->copyRemaining(context);
}

// Compares the body by identity. A null result or another kind of iterator gives false.
bool ClosureResult::isCallOf(const Result& result, const ASTNode* body) {
  const ClosureResult* closure = dynamic_cast<const ClosureResult*>(result.get());
  // A debugging hook around the body passes straight through when no one listens.
  return closure != nullptr && ASTDebugHook::unwrap(closure->callBody_) == body;
}

Item::Ptr ClosureResult::nextOrTail(Result& tail, DynamicContext* context) {
  context->testInterrupt();
  // A closure may be read long after it was made, nested in whatever reads
  // it: a call's body, or a lazy argument of the call before.
  CallStackGuard::check(this);
  Result rest;
  {
    const ClosureScope scope(context, capture_);
    while (ResultImpl* current = result_.get()) {
      // The iterator may put its own successor into result_, so current must not be used after
      // this call.
      Item::Ptr item = current->nextOrTail(result_, context);
      if (item.notNull()) return item;
      ClosureResult* closure = dynamic_cast<ClosureResult*>(result_.get());
      // Either an ordinary successor, read in the next round, or null, which ends the loop and
      // leaves rest null to mark the end.
      if (closure == nullptr) continue;
      closure->capture_.takeOver(capture_);
      rest = result_;
      break;
    }
  }
  // Deletes this closure: nothing of it is touched after.
  tail = rest;
  return Item::Ptr();
}
