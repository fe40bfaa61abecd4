// The clause hook, and the clause result that reports every tuple advanced.
#include <vantor/debug/TupleDebugHook.hpp>

#include "HookSupport.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/debug/DebugListener.hpp>
#include <vantor/debug/TupleStackFrame.hpp>
#include <vantor/runtime/Result.hpp>

using debug_hooks::aroundEach;
using debug_hooks::reportEnd;
using debug_hooks::startLazy;

namespace {

/// The tuples of the wrapped clause, each advanced under the hook's frame.
/// It hides none of the clause's variables.
class TupleDebugHookResult : public TupleResult {
public:
  TupleDebugHookResult(const TupleNode* clause, DynamicContext* context)
    : TupleResult(clause), context_(context), frame_(clause, context) {}

  ~TupleDebugHookResult() override {
    parent_ = TupleResult::Ptr();
    reportEnd(context_, frame_);
  }

  const StackFrame* frame() const { return &frame_; }
  void setParent(const TupleResult::Ptr& parent) { parent_ = parent; }

  Result getVar(const XMLCh* namespaceURI, const XMLCh* name) const override {
    if (parent_.isNull()) return Result();
    return parent_->getVar(namespaceURI, name);
  }

  void getInScopeVariables(VariableNames& variables) const override {
    if (parent_.notNull()) parent_->getInScopeVariables(variables);
  }

  // The enclosing frame stays the one current when the clause result was made.
  bool next(DynamicContext* context) override {
    if (parent_.isNull()) return false;
    return aroundEach(context->getDebugListener(), frame_, context, [&] { return parent_->next(context); });
  }

private:
  DynamicContext* context_;
  TupleStackFrame frame_;
  TupleResult::Ptr parent_;
};

}  // namespace

TupleDebugHook::TupleDebugHook(TupleNode* clause, XPath2MemoryManager* mm) : TupleNode(DEBUG_HOOK, clause, mm) {
  setLocationInfo(clause);
  // Hooks go in after typing: without the clause's estimate, a return clause
  // over the hook would take its stream for one tuple at most.
  takeParentEstimate();
}

TupleDebugHook::~TupleDebugHook() = default;

TupleNode* TupleDebugHook::staticResolution(StaticContext* context) {
  setParent(getParent()->staticResolution(context));
  return this;
}

TupleNode* TupleDebugHook::staticTypingImpl(StaticContext*) {
  takeParentEstimate();
  return this;
}

TupleNode* TupleDebugHook::staticTypingTeardown(StaticContext* context, StaticAnalysis& used) {
  setParent(getParent()->staticTypingTeardown(context, used));
  return this;
}

TupleResult::Ptr TupleDebugHook::createResult(DynamicContext* context) const {
  const TupleNode* clause = getParent();
  DebugListener* listener = context->getDebugListener();
  if (listener == nullptr) return clause->createResult(context);
  TupleDebugHookResult* hookResult = new TupleDebugHookResult(clause, context);
  const TupleResult::Ptr owner(hookResult);
  startLazy(listener, *hookResult->frame(), context, [&] { hookResult->setParent(clause->createResult(context)); });
  return owner;
}
