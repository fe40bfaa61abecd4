// A result that evaluates with the focus and variables captured at its creation.
#include <vantor/runtime/ClosureResult.hpp>

#include "ClosureScope.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/runtime/LazyCreateResult.hpp>

ClosureResult::ClosureResult(const StaticAnalysis& analysis, DynamicContext* context, ResultImpl* iterator)
  : ResultImpl(iterator),
    contextItem_(context->getContextItem()),
    contextPosition_(context->getContextPosition()),
    contextSize_(context->getContextSize()),
    varStore_(context->getMemoryManager(), nullptr),
    result_(iterator) {
  varStore_.cacheVariableStore(analysis, context->getVariableStore());
}

ClosureResult::ClosureResult(const StaticAnalysis& analysis, DynamicContext* context, ResultImpl* iterator,
                             const VarStoreImpl* scope)
  : ResultImpl(iterator),
    contextItem_(context->getContextItem()),
    contextPosition_(context->getContextPosition()),
    contextSize_(context->getContextSize()),
    varStore_(context->getMemoryManager(), scope),
    result_(iterator) {
  // What the scope does not bind comes from stores that may be gone by the time the result is read.
  varStore_.captureVariablesUnboundIn(analysis, context->getVariableStore(), *scope);
}

ClosureResult::~ClosureResult() = default;

Result ClosureResult::create(const StaticAnalysis& analysis, DynamicContext* context, ResultImpl* iterator) {
  if (analysis.isVariableUsed() || analysis.areContextFlagsUsed())
    return Result(new ClosureResult(analysis, context, iterator));
  return Result(iterator);
}

Result ClosureResult::create(const ASTNode* expression, DynamicContext* context) {
  return create(expression->getStaticAnalysis(), context, new LazyCreateResult(expression));
}

Result ClosureResult::createInScope(const ASTNode* expression, DynamicContext* context, const VarStoreImpl* scope) {
  const StaticAnalysis& analysis = expression->getStaticAnalysis();
  ResultImpl* iterator = new LazyCreateResult(expression);
  if (analysis.isVariableUsed() || analysis.areContextFlagsUsed())
    return Result(new ClosureResult(analysis, context, iterator, scope));
  return Result(iterator);
}

Item::Ptr ClosureResult::next(DynamicContext* context) {
  context->testInterrupt();
  const ClosureScope scope(context, contextItem_, contextPosition_, contextSize_, &varStore_);
  return result_->next(context);
}
