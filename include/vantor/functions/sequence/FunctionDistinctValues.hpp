// fn:distinct-values: the first occurrence of each distinct atomic value.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Lazy: nothing is evaluated until the result is read, and then only as
/// far as it is read, so the first distinct values of an endless sequence
/// come back. Values are compared as `dvCompare` groups them, strings under
/// the collation (the default one, or the one the second argument names);
/// a collation that cannot be found raises its error on the first read.
class FunctionDistinctValues : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 2;
  static const char signature[];

  FunctionDistinctValues(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionDistinctValues() override;

  /// The argument's type; a non-empty argument keeps one item at least.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
};
