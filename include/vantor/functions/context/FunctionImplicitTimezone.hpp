// fn:implicit-timezone: the implicit timezone of the dynamic context.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// One xs:dayTimeDuration; typing marks the implicit timezone as used.
class FunctionImplicitTimezone : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 0;
  static constexpr unsigned int maxArgs = 0;
  static const char signature[];

  FunctionImplicitTimezone(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionImplicitTimezone() override;

  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
