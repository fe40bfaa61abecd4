// vantor:take: the first items of a sequence.
#pragma once

#include <vantor/functions/sequence/SequencePartFunction.hpp>

/// The count is evaluated first and truncated toward zero; a count that is
/// NaN or below one gives the empty sequence without evaluating the target,
/// positive infinity the whole target. The items are returned lazily, and a
/// buffered target is shared rather than copied, so a function that binds
/// the result to a parameter gets a view of the caller's items.
class FunctionTake : public SequencePartFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 2;
  static constexpr unsigned int maxArgs = 2;
  static const char signature[];

  FunctionTake(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionTake() override;

  Result createResult(DynamicContext* context, int flags) const override;
};
