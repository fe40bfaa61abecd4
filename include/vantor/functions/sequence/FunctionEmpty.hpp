// fn:empty: whether a sequence has no item.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// The argument is resolved without document-order sorting. When typing
/// shows that the argument is never empty or always empty (and it reads no
/// documents and does not forbid folding), the call becomes a boolean
/// literal. Evaluation pulls at most one item.
class FunctionEmpty : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionEmpty(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionEmpty() override;

  ASTNode* staticResolution(StaticContext* context) override;
  ASTNode* staticTypingImpl(StaticContext* context) override;
  BoolResult boolResult(DynamicContext* context) const override;
  Result createResult(DynamicContext* context, int flags) const override;
};
