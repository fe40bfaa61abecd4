// An expression's events generated with a captured focus and variables.
#include <vantor/runtime/ClosureEventGenerator.hpp>

#include "ClosureScope.hpp"
#include "functions/CallStackGuard.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/context/DynamicContext.hpp>

// Generates an expression's events under the focus and variables captured at construction, one
// step per generateEvents call. A step may leave a remainder: an ordinary one is kept in pending_
// and run by the next call under the same capture, while another closure takes over this capture
// and is returned in this generator's place. The caller repeats the call on whatever it gets back
// until that is null.
ClosureEventGenerator::ClosureEventGenerator(const ASTNode* expression, DynamicContext* context, bool preserveNS,
                                             bool preserveType)
  : ASTNodeEventGenerator(expression, preserveNS, preserveType), capture_(expression->getStaticAnalysis(), context) {}

ClosureEventGenerator::ClosureEventGenerator(const ASTNode* body, DynamicContext* context, bool preserveNS,
                                             bool preserveType, std::unique_ptr<VarStoreImpl> scope,
                                             DocumentCache* documents, const LocationInfo* call,
                                             bool defaultMode)
  : ASTNodeEventGenerator(body, preserveNS, preserveType),
    capture_(body->getStaticAnalysis(), context, std::move(scope), documents, defaultMode),
    call_(call) {}

ClosureEventGenerator::~ClosureEventGenerator() = default;

// Runs the first step at once in the caller's context and captures only if an ordinary remainder
// is left. A remainder that is already a closure has its own capture and needs no second one.
// Setting started_ makes the new closure resume the remainder instead of generating the expression
// again.
EventGenerator::Ptr ClosureEventGenerator::generateTail(const ASTNode* expression, EventHandler* handler,
                                                        DynamicContext* context, bool preserveNS, bool preserveType) {
  Ptr rest = expression->generateEvents(handler, context, preserveNS, preserveType);
  if (rest.isNull() || dynamic_cast<ClosureEventGenerator*>(rest.get()) != nullptr) return rest;
  ClosureEventGenerator* closure = new ClosureEventGenerator(expression, context, preserveNS, preserveType);
  closure->started_ = true;
  closure->pending_ = rest;
  return Ptr(closure);
}

EventGenerator::Ptr ClosureEventGenerator::generateEvents(EventHandler* handler, DynamicContext* context) {
  if (started_ && pending_.isNull()) return Ptr();
  context->testInterrupt();
  if (call_ != nullptr) CallStackGuard::check(call_);
  Ptr next;
  {
    // The block ends the scope before the members below change and before the capture is handed
    // over.
    const ClosureScope scope(context, capture_);
    next = started_ ? pending_->generateEvents(handler, context) : ASTNodeEventGenerator::generateEvents(handler, context);
  }
  started_ = true;
  // Cleared before the outcome is examined, so that after a null or a handed-over closure this
  // generator counts as finished and a further call returns null.
  pending_ = Ptr();
  if (next.isNull()) return next;
  if (ClosureEventGenerator* closure = dynamic_cast<ClosureEventGenerator*>(next.get())) {
    // The returned closure may outlive this generator, so it must first stop depending on variable
    // stores owned here.
    closure->capture_.takeOver(capture_);
    return next;
  }
  pending_ = next;
  return Ptr(this);
}
