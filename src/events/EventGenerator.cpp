// The generator trampoline, and expression results built from events.
#include <vantor/events/EventGenerator.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/events/QueryPathTreeFilter.hpp>
#include <vantor/events/SequenceBuilder.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/Sequence.hpp>

#include <utility>

// Drives generators in a loop and collects their events into a result. Each generator may return
// another to carry on with, so a chain of tail calls runs at constant stack depth; null ends it.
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
  // The expression does its first step here, and the loop takes over only if it returns a
  // generator.
  run(expression->generateEvents(handler, context, preserveNS, preserveType), handler, context);
}

Result EventGenerator::createResult(const ASTNode* expression, const QueryPathNode* projection,
                                    DynamicContext* context) {
  AutoDelete<SequenceBuilder> builder(context->createSequenceBuilder());
  if (projection != nullptr && context->getProjection()) {
    // The filter borrows the builder and lives until the run is over.
    QueryPathTreeFilter filter(projection, builder.get());
    run(expression, &filter, context, true, true);
  } else {
    run(expression, builder.get(), context, true, true);
  }
  // Sent straight to the builder on both paths, before the sequence is taken, since `run` sends no
  // end itself.
  builder->endEvent();
  return Result(builder->getSequence());
}
