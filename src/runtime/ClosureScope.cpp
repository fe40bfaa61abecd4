// The scope in which a closure evaluates.
#include "ClosureScope.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/runtime/ClosureCapture.hpp>

ClosureScope::ClosureScope(DynamicContext* context, const ClosureCapture& capture)
  : focus_(context), store_(context, &capture.varStore_) {
  context->setContextItem(capture.contextItem_);
  context->setContextPosition(capture.contextPosition_);
  context->setContextSize(capture.contextSize_);
  // Most closures are not a module function's body: they leave the cache alone.
  if (capture.documents_ != nullptr) documents_.emplace(context, capture.documents_);
  if (capture.defaultMode_ && context->getCurrentMode() != nullptr) mode_.emplace(context, nullptr);
}
