// The node-set intersection `intersect`.
#pragma once

#include <vantor/operators/NodeSetOperator.hpp>

/// The nodes of the first operand that the second also holds, in the first
/// operand's order. The second operand is read whole into a set ordered by
/// node identity on the first pull; the first is streamed.
class Intersect : public NodeSetOperator {
public:
  /// "intersect".
  static const XMLCh name[];

  Intersect(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~Intersect() override;

  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
};
