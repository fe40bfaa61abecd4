// The updating query body: its list is applied before its empty result returns.
#include <vantor/update/UApplyUpdates.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/UpdateFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/update/PendingUpdateList.hpp>

// Collects the pending updates of its body and passes them to the context's update factory in a
// single call, so nothing is applied if building the list raises an error. Static resolution comes
// first, as it replaces the constructor's validation mode with the one handed to the factory.
// Typing then puts the body in place of this node when the body is not updating; otherwise the
// node stays and reports itself as not updating, because the updates end here. The factory is
// obtained before the body is evaluated, so a missing one fails early.
UApplyUpdates::UApplyUpdates(ASTNode* expr, XPath2MemoryManager* mm)
  : UApplyUpdates(expr, DocumentCacheEnums::VALIDATION_SKIP, mm) {}

UApplyUpdates::UApplyUpdates(ASTNode* expr, DocumentCacheEnums::ValidationMode mode, XPath2MemoryManager* mm)
  : ASTNodeImpl(UAPPLY_UPDATES, mm), expr_(expr), mode_(mode) {}

UApplyUpdates::~UApplyUpdates() = default;

ASTNode* UApplyUpdates::staticResolution(StaticContext* context) {
  expr_ = expr_->staticResolution(context);
  mode_ = context->getRevalidationMode();
  return this;
}

ASTNode* UApplyUpdates::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  staticAnalysis_.add(expr_->getStaticAnalysis());
  if (!expr_->getStaticAnalysis().isUpdating()) return substitute(expr_);
  staticAnalysis_.updating(false);
  // Applying is a side effect: never at compile time.
  staticAnalysis_.forceNoFolding(true);
  return this;
}

Result UApplyUpdates::createResult(DynamicContext* context, int) const {
  AutoDelete<UpdateFactory> factory(context->createUpdateFactory());
  if (factory.get() == nullptr)
    VANTOR_RAISE(DynamicErrorException, u"UApplyUpdates::createSequence",
                 u"The configuration supplies no update factory [err:VANTOR]", this);
  const PendingUpdateList updates = expr_->createUpdateList(context);
  factory->applyUpdates(updates, context, mode_);
  return Result();
}
