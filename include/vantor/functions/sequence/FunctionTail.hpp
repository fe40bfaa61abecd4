// fn:tail: a sequence without its first item.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Skips the first item in place and returns the rest of the argument's
/// result, still lazy.
class FunctionTail : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionTail(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionTail() override;

  /// The argument's type with one item fewer at both ends of its cardinality.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
};
