// The FLWOR expression: resolution and typing over its clause chain, and
// its three forms of evaluation (items, events, updates), one tuple at a time.
#include <vantor/ast/XQReturn.hpp>

#include "ItemAtHand.hpp"

#include <vantor/ast/TupleNode.hpp>
#include <vantor/context/AutoVariableStoreReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/runtime/ClosureResult.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/update/PendingUpdateList.hpp>

namespace {

/// Pulls the return expression's items tuple by tuple. The tuple stream is
/// advanced with the caller's store installed and the return expression
/// evaluated with the tuple as the store; it is dropped once exhausted.
/// Over a clause chain of one tuple at most (lets alone), counting and
/// skipping pass on to the return expression, so that a range stays a range.
/// A return expression whose item is at hand is asked for it directly,
/// without a result per tuple.
class ReturnResult : public ResultImpl {
public:
  ReturnResult(const XQReturn* node, const TupleResult::Ptr& tuples)
    : ResultImpl(node), node_(node), tuples_(tuples), atHand_(node->getExpression()) {}

  Item::Ptr next(DynamicContext* context) override {
    const VariableStore* callers = context->getVariableStore();
    AutoVariableStoreReset restore(context);
    while (tuples_.notNull()) {
      if (!current_.isNull()) {
        context->setVariableStore(tuples_.get());
        const Item::Ptr item = current_->next(context);
        if (item.notNull()) return item;
        current_ = Result();
        context->setVariableStore(callers);
      }
      context->testInterrupt();
      Item::Ptr direct;
      if (!advance(context, &direct)) break;
      if (direct.notNull()) return direct;
    }
    return Item::Ptr();
  }

  bool countRemaining(unsigned long long& count, DynamicContext* context) override {
    if (node_->getParent()->getMax() > 1) return false;
    if (!enterOnlyTuple(context)) {
      count = 0;
      return true;
    }
    AutoVariableStoreReset restore(context);
    context->setVariableStore(tuples_.get());
    return current_->countRemaining(count, context);
  }

  void skip(unsigned int count, DynamicContext* context) override {
    if (node_->getParent()->getMax() > 1) return ResultImpl::skip(count, context);
    if (!enterOnlyTuple(context)) return;
    AutoVariableStoreReset restore(context);
    context->setVariableStore(tuples_.get());
    current_->skip(count, context);
  }

private:
  /// The next tuple and its return expression's result (or, given `direct`,
  /// the item it holds where that is at hand); false at the end.
  bool advance(DynamicContext* context, Item::Ptr* direct = nullptr) {
    started_ = true;
    if (!tuples_->next(context)) {
      tuples_ = TupleResult::Ptr();
      return false;
    }
    AutoVariableStoreReset restore(context);
    context->setVariableStore(tuples_.get());
    if (direct != nullptr && atHand_.take(context, *direct)) return true;
    current_ = node_->getExpression()->createResult(context, 0);
    return true;
  }

  bool enterOnlyTuple(DynamicContext* context) {
    if (!started_) return advance(context);
    return tuples_.notNull();
  }

  const XQReturn* node_;
  TupleResult::Ptr tuples_;
  ItemAtHand atHand_;
  Result current_;
  bool started_ = false;
};

}  // namespace

XQReturn::XQReturn(TupleNode* lastClause, ASTNode* returnExpression, XPath2MemoryManager* mm)
  : ASTNodeImpl(RETURN, mm), parent_(lastClause), expr_(returnExpression) {}

XQReturn::~XQReturn() = default;

ASTNode* XQReturn::staticResolution(StaticContext* context) {
  parent_ = parent_->staticResolution(context);
  expr_ = expr_->staticResolution(context);
  return this;
}

ASTNode* XQReturn::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clear();
  const StaticAnalysis& returned = expr_->getStaticAnalysis();
  staticAnalysis_.add(returned);
  StaticType& type = staticAnalysis_.getStaticType();
  type = returned.getStaticType();
  // An empty return type stays empty however many tuples there are.
  if (type.getMax() != 0) type.multiply(parent_->getMin(), parent_->getMax());
  parent_ = parent_->staticTypingTeardown(context, staticAnalysis_);
  return this;
}

Result XQReturn::createResult(DynamicContext* context, int) const {
  return ClosureResult::create(staticAnalysis_, context, new ReturnResult(this, parent_->createResult(context)));
}

EventGenerator::Ptr XQReturn::generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                             bool preserveType) const {
  const VariableStore* callers = context->getVariableStore();
  AutoVariableStoreReset restore(context);
  const TupleResult::Ptr tuples = parent_->createResult(context);
  while (tuples->next(context)) {
    context->setVariableStore(tuples.get());
    EventGenerator::run(expr_, events, context, preserveNS, preserveType);
    context->setVariableStore(callers);
  }
  return EventGenerator::Ptr();
}

PendingUpdateList XQReturn::createUpdateList(DynamicContext* context) const {
  const VariableStore* callers = context->getVariableStore();
  AutoVariableStoreReset restore(context);
  PendingUpdateList updates;
  const TupleResult::Ptr tuples = parent_->createResult(context);
  while (tuples->next(context)) {
    context->setVariableStore(tuples.get());
    updates.mergeUpdates(expr_->createUpdateList(context));
    context->setVariableStore(callers);
  }
  return updates;
}
