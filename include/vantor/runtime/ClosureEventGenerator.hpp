// The push-side twin of ClosureResult: an expression's events generated with
// the focus and variables of the moment the generator was made.
#pragma once

#include <vantor/context/impl/VarStoreImpl.hpp>
#include <vantor/events/ASTNodeEventGenerator.hpp>

#include <cstddef>

/// Captures the context item, position, size and the values of the variables
/// `expression` uses; `generateEvents` installs them around the expression's
/// own `generateEvents` and restores the context's, also on error. While the
/// expression has work left, the closure hands back itself and runs that
/// work under the captured context too.
class ClosureEventGenerator : public ASTNodeEventGenerator {
public:
  ClosureEventGenerator(const ASTNode* expression, DynamicContext* context, bool preserveNS, bool preserveType);
  ~ClosureEventGenerator() override;

  Ptr generateEvents(EventHandler* handler, DynamicContext* context) override;

private:
  RefCountPointer<const Item> contextItem_;
  std::size_t contextPosition_;
  std::size_t contextSize_;
  VarStoreImpl varStore_;
  bool started_ = false;
  Ptr pending_;
};
