// fn:nilled: whether an element is nilled.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Empty for the empty sequence and for nodes that are not elements.
class FunctionNilled : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionNilled(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionNilled() override;

  Sequence createSequence(DynamicContext* context, int flags) const override;
};
