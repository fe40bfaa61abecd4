// fn:count: the number of items of a sequence.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// The argument is resolved without document-order sorting. When typing
/// knows the argument's cardinality exactly, and the argument reads no
/// documents and does not forbid folding, the call becomes an integer
/// literal and the argument is never evaluated. Evaluation pulls every item
/// and keeps none.
class FunctionCount : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionCount(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionCount() override;

  ASTNode* staticResolution(StaticContext* context) override;
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
