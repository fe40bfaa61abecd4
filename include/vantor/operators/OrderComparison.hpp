// The node order comparisons `<<` and `>>`.
#pragma once

#include <vantor/operators/NodeComparison.hpp>

/// Whether the first node comes before (`<<`) or after (`>>`) the second in
/// document order; nodes of different documents compare in the store's
/// stable order of documents. Empty when either operand is.
class OrderComparison : public NodeComparison {
public:
  /// "OrderComparison".
  static const XMLCh name[];

  OrderComparison(const VectorOfASTNodes& args, bool testBefore, XPath2MemoryManager* mm);
  ~OrderComparison() override;

  /// True for `<<`.
  bool getTestBefore() const { return testBefore_; }

  ASTNode* staticTypingImpl(StaticContext* context) override;
  BoolResult boolResult(DynamicContext* context) const override;

private:
  bool testBefore_;
};
