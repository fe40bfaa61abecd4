// fn:not: the negated effective boolean value of a sequence.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// The argument is wrapped in its effective boolean value when resolved,
/// which raises FORG0006 for a sequence that has none.
class FunctionNot : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionNot(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionNot() override;

  ASTNode* staticResolution(StaticContext* context) override;
  BoolResult boolResult(DynamicContext* context) const override;
  Result createResult(DynamicContext* context, int flags) const override;
};
