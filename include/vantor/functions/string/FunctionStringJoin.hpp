// vantor:string-join: fn:string-join in one pass over the strings, for the
// functions written in XQuery.
#pragma once

#include <vantor/functions/VantorFunction.hpp>

/// The strings of argument 1 with argument 2 between neighbours, appended
/// into one buffer as they are read; no strings give the zero-length string.
class FunctionStringJoin : public VantorFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 2;
  static constexpr unsigned int maxArgs = 2;
  static const char signature[];

  FunctionStringJoin(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionStringJoin() override;

  Sequence createSequence(DynamicContext* context, int flags) const override;
};
