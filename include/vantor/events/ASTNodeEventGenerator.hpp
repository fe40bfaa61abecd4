// A generator that asks an expression for its events.
#pragma once

#include <vantor/events/EventGenerator.hpp>

/// Defers `expression->generateEvents(handler, context, preserveNS,
/// preserveType)` until the trampoline runs it. The expression is not owned
/// and must outlive the generator.
class ASTNodeEventGenerator : public EventGenerator {
public:
  ASTNodeEventGenerator(const ASTNode* expression, bool preserveNS, bool preserveType);
  ~ASTNodeEventGenerator() override;

  Ptr generateEvents(EventHandler* handler, DynamicContext* context) override;

protected:
  const ASTNode* expression_;
  bool preserveNS_;
  bool preserveType_;
};
