// The node-set difference `except`.
#pragma once

#include <vantor/operators/NodeSetOperator.hpp>

/// The nodes of the first operand that the second does not hold, in the
/// first operand's order. The second operand is read whole into a set
/// ordered by node identity when the first operand yields its first node.
class Except : public NodeSetOperator {
public:
  /// "Except".
  static const XMLCh name[];

  Except(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~Except() override;

  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
};
