// A generator that asks an expression for its events.
#include <vantor/events/ASTNodeEventGenerator.hpp>

#include <vantor/ast/ASTNode.hpp>

// Defers an expression's events: the pointer and both flags are kept until generateEvents passes
// them on, and whatever generator the expression returns goes back to the caller as it is.
ASTNodeEventGenerator::ASTNodeEventGenerator(const ASTNode* expression, bool preserveNS, bool preserveType)
  : expression_(expression), preserveNS_(preserveNS), preserveType_(preserveType) {}

ASTNodeEventGenerator::~ASTNodeEventGenerator() = default;

EventGenerator::Ptr ASTNodeEventGenerator::generateEvents(EventHandler* handler, DynamicContext* context) {
  return expression_->generateEvents(handler, context, preserveNS_, preserveType_);
}
