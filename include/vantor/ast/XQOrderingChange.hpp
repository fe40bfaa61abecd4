// The ordered and unordered expressions.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/context/StaticContext.hpp>

/// Resolves its expression under its own node-set ordering; otherwise it is
/// its expression.
class XQOrderingChange : public ASTNodeImpl {
public:
  XQOrderingChange(StaticContext::NodeSetOrdering ordering, ASTNode* expr, XPath2MemoryManager* mm);
  ~XQOrderingChange() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == ORDERING_CHANGE; }

  /// The context's ordering is put back afterwards, also on error.
  ASTNode* staticResolution(StaticContext* context) override;
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;

  StaticContext::NodeSetOrdering getOrderingValue() const { return ordering_; }
  ASTNode* getExpr() const { return expr_; }
  void setExpr(ASTNode* expr) { expr_ = expr; }

private:
  StaticContext::NodeSetOrdering ordering_;
  ASTNode* expr_;
};
