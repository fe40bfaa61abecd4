// A closure's captured focus and variables, and the hand-over between closures.
#include <vantor/runtime/ClosureCapture.hpp>

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/Item.hpp>

ClosureCapture::ClosureCapture(const StaticAnalysis& analysis, DynamicContext* context)
  : contextItem_(context->getContextItem()),
    contextPosition_(context->getContextPosition()),
    contextSize_(context->getContextSize()),
    varStore_(context->getMemoryManager(), nullptr) {
  varStore_.cacheVariableStore(analysis, context->getVariableStore());
}

ClosureCapture::ClosureCapture(const StaticAnalysis& analysis, DynamicContext* context,
                               std::unique_ptr<VarStoreImpl> scope, DocumentCache* documents, bool defaultMode)
  : contextItem_(context->getContextItem()),
    contextPosition_(context->getContextPosition()),
    contextSize_(context->getContextSize()),
    scope_(std::move(scope)),
    varStore_(context->getMemoryManager(), scope_.get()),
    documents_(documents),
    defaultMode_(defaultMode) {
  if (scope_ == nullptr) {
    varStore_.cacheVariableStore(analysis, context->getVariableStore());
    return;
  }
  // What the scope does not bind comes from stores that may be gone by the time the closure runs.
  varStore_.captureVariablesUnboundIn(analysis, context->getVariableStore(), *scope_);
}

ClosureCapture::~ClosureCapture() = default;

void ClosureCapture::takeOver(const ClosureCapture& outer) {
  // The last store of this capture's own chain, where lookups leave it.
  VarStoreImpl* last = scope_ != nullptr && varStore_.getParent() == scope_.get() ? scope_.get() : &varStore_;
  // Flattening keeps every lookup's answer: a binding of an inner store still
  // hides the outer ones of its name. Each name is copied at most once, so a
  // capture stays as small as the set of names the query binds.
  const VariableStore* parent = last->getParent();
  while (outer.owns(parent)) {
    const VarStoreImpl* store = static_cast<const VarStoreImpl*>(parent);
    last->shareBindingsUnboundHere(*store);
    parent = store->getParent();
  }
  last->setParent(parent);
  if (documents_ == nullptr) documents_ = outer.documents_;
  defaultMode_ = defaultMode_ || outer.defaultMode_;
}
