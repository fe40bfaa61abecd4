// delete node(s) T: one DELETE primitive per target node.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// An updating expression: its value is empty, its effect the primitives
/// of `createUpdateList`.
class UDelete : public ASTNodeImpl {
public:
  UDelete(ASTNode* target, XPath2MemoryManager* mm);
  ~UDelete() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == UDELETE; }

  /// Checks the target for nodes only (XUTY0007).
  ASTNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for an updating target.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// Empty; nothing is evaluated.
  Result createResult(DynamicContext* context, int flags) const override;
  /// DELETE for each target node in order; an empty target gives an empty list.
  PendingUpdateList createUpdateList(DynamicContext* context) const override;

  ASTNode* getTarget() const { return target_; }
  void setTarget(ASTNode* target) { target_ = target; }

private:
  ASTNode* target_;
};
