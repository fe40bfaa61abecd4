// fn:head: the first item of a sequence.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Pulls exactly one item of the argument when its result is created; the
/// empty sequence gives the empty sequence.
class FunctionHead : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionHead(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionHead() override;

  /// The argument's type, at most one of it.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
};
