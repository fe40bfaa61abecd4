// fn:substring: the characters between two rounded positions.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Positions count characters, a surrogate pair being one; the empty
/// sequence gives the zero-length string.
class FunctionSubstring : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 2;
  static constexpr unsigned int maxArgs = 3;
  static const char signature[];

  FunctionSubstring(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionSubstring() override;

  Sequence createSequence(DynamicContext* context, int flags) const override;
};
