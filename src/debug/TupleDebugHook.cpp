// The clause hook, and the clause result that reports every tuple advanced.
#include <vantor/debug/TupleDebugHook.hpp>

#include "AutoStackFrameReset.hpp"
#include "HookSupport.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/debug/DebugListener.hpp>
#include <vantor/debug/TupleStackFrame.hpp>
#include <vantor/runtime/Result.hpp>

using debug_hooks::reportError;

namespace {

/// The tuples of the wrapped clause, each advanced under the hook's frame.
/// It hides none of the clause's variables.
class TupleDebugHookResult : public TupleResult {
public:
  TupleDebugHookResult(const TupleNode* clause, DynamicContext* context)
    : TupleResult(clause), context_(context), frame_(clause, context) {}

  ~TupleDebugHookResult() override {
    parent_ = TupleResult::Ptr();
    DebugListener* listener = context_->getDebugListener();
    if (listener == nullptr) return;
    AutoStackFrameReset current(context_, &frame_);
    listener->end(&frame_, context_);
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
    DebugListener* listener = context->getDebugListener();
    AutoStackFrameReset current(context, &frame_);
    if (listener == nullptr) return parent_->next(context);
    try {
      listener->enter(&frame_, context);
      const bool more = parent_->next(context);
      listener->exit(&frame_, context);
      return more;
    } catch (XQException& e) {
      reportError(e, listener, &frame_, context);
      throw;
    }
  }

private:
  DynamicContext* context_;
  TupleStackFrame frame_;
  TupleResult::Ptr parent_;
};

}  // namespace

TupleDebugHook::TupleDebugHook(TupleNode* clause, XPath2MemoryManager* mm) : TupleNode(DEBUG_HOOK, clause, mm) {
  setLocationInfo(clause);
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
  AutoStackFrameReset current(context, hookResult->frame());
  listener->start(hookResult->frame(), context);
  try {
    hookResult->setParent(clause->createResult(context));
  } catch (XQException& e) {
    reportError(e, listener, hookResult->frame(), context);
    throw;
  }
  return owner;
}
