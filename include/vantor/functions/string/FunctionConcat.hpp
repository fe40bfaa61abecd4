// fn:concat: the string values of its arguments joined.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Its one declared parameter stands for every argument; an empty argument adds nothing.
class FunctionConcat : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 2;
  static constexpr unsigned int maxArgs = 10000;
  static const char signature[];

  FunctionConcat(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionConcat() override;

  Sequence createSequence(DynamicContext* context, int flags) const override;
};
