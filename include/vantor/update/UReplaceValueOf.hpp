// replace value of node T with E: one REPLACE_VALUE or REPLACE_ELEMENT_CONTENT primitive.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// An updating expression over a node and the text of its new value.
class UReplaceValueOf : public ASTNodeImpl {
public:
  UReplaceValueOf(ASTNode* target, ASTNode* value, XPath2MemoryManager* mm);
  ~UReplaceValueOf() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == UREPLACE_VALUE_OF; }

  /// The target must be one node (XUDY0027, XUTY0008); the value is atomized.
  ASTNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for an updating operand.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
  /// The value's strings joined by spaces; XUTY0008 for a document,
  /// XQDY0072 for a comment and XQDY0026 for a processing instruction that
  /// the text would make invalid.
  PendingUpdateList createUpdateList(DynamicContext* context) const override;

  ASTNode* getTarget() const { return target_; }
  void setTarget(ASTNode* target) { target_ = target; }
  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }

private:
  ASTNode* target_;
  ASTNode* expr_;
};
