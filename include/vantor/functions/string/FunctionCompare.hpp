// fn:compare: the order of two strings under a collation.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// -1, 0 or 1 under the codepoint collation; another collation's value as
/// it gives it. Empty when either string is empty, in which case the
/// collation argument is not looked at. The collation is looked up when the
/// call runs: an unknown one raises FOCH0002.
class FunctionCompare : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 2;
  static constexpr unsigned int maxArgs = 3;
  static const char signature[];

  FunctionCompare(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionCompare() override;

  Sequence createSequence(DynamicContext* context, int flags) const override;
};
