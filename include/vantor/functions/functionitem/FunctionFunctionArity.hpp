// fn:function-arity: the number of parameters of a function item.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// When typing shows a function type with a return type and a single arity
/// (and the argument reads no documents and does not forbid folding), the
/// call becomes an integer literal of that arity.
class FunctionFunctionArity : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionFunctionArity(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionFunctionArity() override;

  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
