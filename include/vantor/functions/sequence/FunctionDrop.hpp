// vantor:drop: a sequence without its first items.
#pragma once

#include <vantor/functions/sequence/SequencePartFunction.hpp>

/// The count is evaluated first and truncated toward zero; the items it
/// names are skipped in place and the rest is returned lazily. A count that
/// is NaN or not above zero keeps the whole sequence; positive infinity
/// gives the empty sequence without evaluating the target, and a count
/// beyond the length skips it all.
class FunctionDrop : public SequencePartFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 2;
  static constexpr unsigned int maxArgs = 2;
  static const char signature[];

  FunctionDrop(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionDrop() override;

  Result createResult(DynamicContext* context, int flags) const override;
};
