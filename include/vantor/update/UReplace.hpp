// replace node T with E: one REPLACE_NODE or REPLACE_ATTRIBUTE primitive.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// An updating expression over a node with a parent and its replacement,
/// which is made of new nodes.
class UReplace : public ASTNodeImpl {
public:
  UReplace(ASTNode* target, ASTNode* replacement, XPath2MemoryManager* mm);
  ~UReplace() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == UREPLACE; }

  /// The target must be one node (XUDY0027, XUTY0008); the replacement is content.
  ASTNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for an updating operand.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
  /// XUTY0008 for a document, XUDY0009 without a parent; an attribute is
  /// replaced by attributes only (XUTY0011, XUDY0023), any other node by
  /// non-attributes only (XUTY0010).
  PendingUpdateList createUpdateList(DynamicContext* context) const override;

  ASTNode* getTarget() const { return target_; }
  void setTarget(ASTNode* target) { target_ = target; }
  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }

private:
  ASTNode* target_;
  ASTNode* expr_;
};
