// rename node T as N: one RENAME primitive.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// An updating expression over an element, attribute or processing
/// instruction and a new name.
class URename : public ASTNodeImpl {
public:
  URename(ASTNode* target, ASTNode* name, XPath2MemoryManager* mm);
  ~URename() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == URENAME; }

  /// The target must be one node (XUDY0027, XUTY0012); the name becomes one xs:QName.
  ASTNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for an updating operand; XUTY0012 when the target can be no
  /// element, attribute or processing instruction.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
  /// RENAME of the target; XUTY0012 for a target of another kind, XUDY0023
  /// for a name whose binding clashes with those in scope, XUDY0025 for a
  /// prefixed name of a processing instruction.
  PendingUpdateList createUpdateList(DynamicContext* context) const override;

  ASTNode* getTarget() const { return target_; }
  void setTarget(ASTNode* target) { target_ = target; }
  ASTNode* getName() const { return name_; }
  void setName(ASTNode* name) { name_ = name; }

private:
  ASTNode* target_;
  ASTNode* name_;
};
