// fn:function-name: the name of a function item.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// An xs:QName, or the empty sequence for an anonymous function.
class FunctionFunctionName : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionFunctionName(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionFunctionName() override;

  Sequence createSequence(DynamicContext* context, int flags) const override;
};
