// The logical `or` over two or more operands.
#pragma once

#include <vantor/operators/XQOperator.hpp>

/// True when some operand's effective boolean value is true. The operands
/// are read left to right; those after the deciding one are never
/// evaluated, so their errors never show. Never empty.
class Or : public XQOperator {
public:
  /// "Or".
  static const XMLCh name[];

  Or(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~Or() override;

  /// Wraps every operand in an effective boolean value.
  ASTNode* resolveOperator(StaticContext* context) override;
  /// xs:boolean exactly once; XUST0001 for an updating operand.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// One xs:boolean, computed now.
  Result createResult(DynamicContext* context, int flags) const override;
  BoolResult boolResult(DynamicContext* context) const override;
};
