// The node-set union `union` and `|`.
#pragma once

#include <vantor/operators/NodeSetOperator.hpp>

/// Every node of the first operand, then every node of the second, streamed;
/// the document-order node around it sorts them and drops duplicates.
class Union : public NodeSetOperator {
public:
  /// "Union".
  static const XMLCh name[];

  Union(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~Union() override;

  /// XUST0001 for an updating operand; no node-order properties.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
};
