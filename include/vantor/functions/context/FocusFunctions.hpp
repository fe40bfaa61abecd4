// fn:position and fn:last: the context position and size of the focus.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Typing marks the context position as used and raises XPDY0002 where the
/// static context item type says that there is no focus; evaluation without
/// a context item raises XPDY0002 too.
class FunctionPosition : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 0;
  static constexpr unsigned int maxArgs = 0;
  static const char signature[];

  FunctionPosition(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionPosition() override;

  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
};

/// As fn:position, for the context size.
class FunctionLast : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 0;
  static constexpr unsigned int maxArgs = 0;
  static const char signature[];

  FunctionLast(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionLast() override;

  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
