// The node-set union `union` and `|`.
#pragma once

#include <vantor/operators/NodeSetOperator.hpp>

/// Every node of the first operand, then every node of the second, streamed;
/// the document-order node around it sorts them and drops duplicates, unless
/// the operands are the context node's attributes and then its children,
/// which come in document order as they are.
class Union : public NodeSetOperator {
public:
  /// "Union".
  static const XMLCh name[];

  Union(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~Union() override;

  /// XUST0001 for an updating operand; node-order properties only for the
  /// attributes and then the children of the context node.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
};
