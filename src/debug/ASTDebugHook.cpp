// The expression hook: forwarding without a listener, eager and lazy
// evaluation under a frame with one, and the lazy result that reports
// each item pulled.
#include <vantor/debug/ASTDebugHook.hpp>

#include "HookSupport.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/debug/ASTStackFrame.hpp>
#include <vantor/debug/DebugListener.hpp>
#include <vantor/events/EventGenerator.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/runtime/SequenceResult.hpp>
#include <vantor/update/PendingUpdateList.hpp>

using debug_hooks::aroundEach;
using debug_hooks::aroundOnce;
using debug_hooks::reportEnd;
using debug_hooks::startLazy;

namespace {

/// The lazy result of a hook: every pull runs under the hook's frame,
/// reported entered and left; releasing it reports the frame ended.
class ASTDebugHookResult : public ResultImpl {
public:
  ASTDebugHookResult(const ASTNode* expression, DynamicContext* context)
    : ResultImpl(expression), context_(context), frame_(expression, context) {}

  ~ASTDebugHookResult() override {
    inner_ = Result();
    reportEnd(context_, frame_);
  }

  const StackFrame* frame() const { return &frame_; }
  void setInner(const Result& inner) { inner_ = inner; }

  Item::Ptr next(DynamicContext* context) override {
    return pull(context, [&] { return inner_->next(context); });
  }

  // An inner iterator that hands its place to its tail hands the hook's
  // place on too: later items no longer pass through the frame.
  Item::Ptr nextOrTail(Result& tail, DynamicContext* context) override {
    const ResultImpl* before = inner_.get();
    const Item::Ptr item = pull(context, [&] { return inner_->nextOrTail(inner_, context); });
    // Deletes this result, which reports its end.
    if (item.isNull() || inner_.get() != before) tail = inner_;
    return item;
  }

private:
  template <class Pull>
  Item::Ptr pull(DynamicContext* context, Pull pullInner) {
    DebugListener* listener = context->getDebugListener();
    // The enclosing frame is the one current when the pull begins.
    frame_.setPreviousFrame(context->getStackFrame());
    return aroundEach(listener, frame_, context, pullInner);
  }

  DynamicContext* context_;
  ASTStackFrame frame_;
  Result inner_;
};

/// The lazy path: the hook result is made and started, then the inner
/// result created under its frame. An error ends the frame at once.
template <class Create>
Result lazyResult(const ASTNode* expression, DebugListener* listener, DynamicContext* context, Create create) {
  ASTDebugHookResult* hookResult = new ASTDebugHookResult(expression, context);
  Result owner(hookResult);
  startLazy(listener, *hookResult->frame(), context, [&] { hookResult->setInner(create()); });
  return owner;
}

}  // namespace

ASTDebugHook::ASTDebugHook(ASTNode* expression, XPath2MemoryManager* mm)
  : ASTNodeImpl(DEBUG_HOOK, mm), expr_(expression) {
  staticAnalysis_.copy(expression->getStaticAnalysis());
  staticAnalysis_.possiblyUpdating(expression->getStaticAnalysis().isPossiblyUpdating());
  setLocationInfo(expression);
}

ASTDebugHook::~ASTDebugHook() = default;

const ASTNode* ASTDebugHook::unwrap(const ASTNode* node) {
  while (node != nullptr && isInstance(node)) node = static_cast<const ASTDebugHook*>(node)->expr_;
  return node;
}

ASTNode* ASTDebugHook::staticResolution(StaticContext* context) {
  expr_ = expr_->staticResolution(context);
  return this;
}

ASTNode* ASTDebugHook::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  staticAnalysis_.copy(expr_->getStaticAnalysis());
  staticAnalysis_.possiblyUpdating(expr_->getStaticAnalysis().isPossiblyUpdating());
  return this;
}

bool ASTDebugHook::isConstant() const {
  return expr_->isConstant();
}

bool ASTDebugHook::isDateOrTimeAndHasNoTimezone(StaticContext* context) const {
  return expr_->isDateOrTimeAndHasNoTimezone(context);
}

Result ASTDebugHook::createResult(DynamicContext* context, int) const {
  DebugListener* listener = context->getDebugListener();
  if (listener == nullptr) return expr_->createResult(context, 0);
  if (listener->doLazyEvaluation())
    return lazyResult(expr_, listener, context, [&] { return expr_->createResult(context, 0); });
  const ASTStackFrame frame(expr_, context);
  const Sequence value =
      aroundOnce(listener, frame, context, [&] { return expr_->createResult(context, 0)->toSequence(context); });
  return Result(new SequenceResult(expr_, value));
}

Result ASTDebugHook::iterateResult(const Result& contextItems, DynamicContext* context) const {
  DebugListener* listener = context->getDebugListener();
  if (listener == nullptr) return expr_->iterateResult(contextItems, context);
  if (listener->doLazyEvaluation() && listener->doFocusOptimizations())
    return lazyResult(expr_, listener, context, [&] { return expr_->iterateResult(contextItems, context); });
  return ASTNodeImpl::iterateResult(contextItems, context);
}

EventGenerator::Ptr ASTDebugHook::generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                                 bool preserveType) const {
  DebugListener* listener = context->getDebugListener();
  if (listener == nullptr) return expr_->generateEvents(events, context, preserveNS, preserveType);
  const ASTStackFrame frame(expr_, context);
  // The generators handed back (a function body, say) run here, inside the
  // frame, so that what they evaluate has the frame as its caller.
  aroundOnce(listener, frame, context, [&] {
    EventGenerator::run(expr_, events, context, preserveNS, preserveType);
    return true;
  });
  return EventGenerator::Ptr();
}

PendingUpdateList ASTDebugHook::createUpdateList(DynamicContext* context) const {
  DebugListener* listener = context->getDebugListener();
  if (listener == nullptr) return expr_->createUpdateList(context);
  const ASTStackFrame frame(expr_, context);
  return aroundOnce(listener, frame, context, [&] { return expr_->createUpdateList(context); });
}
