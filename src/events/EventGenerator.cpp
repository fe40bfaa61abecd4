// The generator trampoline.
#include <vantor/events/EventGenerator.hpp>

#include <vantor/ast/ASTNode.hpp>

#include <utility>

EventGenerator::~EventGenerator() = default;

void EventGenerator::run(Ptr generator, EventHandler* handler, DynamicContext* context) {
  while (generator.notNull()) {
    // Assigning over the running generator releases it once it has handed over.
    Ptr next = generator->generateEvents(handler, context);
    generator = std::move(next);
  }
}

void EventGenerator::run(const ASTNode* expression, EventHandler* handler, DynamicContext* context, bool preserveNS,
                         bool preserveType) {
  run(expression->generateEvents(handler, context, preserveNS, preserveType), handler, context);
}
