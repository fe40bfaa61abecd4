// An expression's events generated with a captured focus and variables.
#include <vantor/runtime/ClosureEventGenerator.hpp>

#include "ClosureScope.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/Item.hpp>

ClosureEventGenerator::ClosureEventGenerator(const ASTNode* expression, DynamicContext* context, bool preserveNS,
                                             bool preserveType)
  : ASTNodeEventGenerator(expression, preserveNS, preserveType),
    contextItem_(context->getContextItem()),
    contextPosition_(context->getContextPosition()),
    contextSize_(context->getContextSize()),
    varStore_(context->getMemoryManager(), nullptr) {
  varStore_.cacheVariableStore(expression->getStaticAnalysis(), context->getVariableStore());
}

ClosureEventGenerator::~ClosureEventGenerator() = default;

EventGenerator::Ptr ClosureEventGenerator::generateEvents(EventHandler* handler, DynamicContext* context) {
  if (started_ && pending_.isNull()) return Ptr();
  context->testInterrupt();
  const ClosureScope scope(context, contextItem_, contextPosition_, contextSize_, &varStore_);
  Ptr next =
      started_ ? pending_->generateEvents(handler, context) : ASTNodeEventGenerator::generateEvents(handler, context);
  started_ = true;
  pending_ = next;
  return pending_.notNull() ? Ptr(this) : Ptr();
}
