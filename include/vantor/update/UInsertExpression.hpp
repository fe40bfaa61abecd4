// The five insert expressions: source and target, and the primitives that
// insert the source's attributes and its other nodes.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/update/PendingUpdate.hpp>

/// The shared shape of `UInsertInto`, `UInsertAsFirst`, `UInsertAsLast`,
/// `UInsertBefore` and `UInsertAfter`, which differ only by their `Form`.
class UInsertExpression : public ASTNodeImpl {
public:
  struct Form {
    /// The form word of the messages: "into", "as first", ...
    const XMLCh* word;
    /// The operation named by the errors of building the list.
    const XMLCh* operation;
    /// The operation named by the errors of typing.
    const XMLCh* typingOperation;
    /// Before and after: the target is a sibling, the attributes go into its parent.
    bool sibling;
    /// The primitive that inserts the other nodes.
    PendingUpdate::Type content;
  };

  ~UInsertExpression() override;
  static bool isInstance(const ASTNode* node) {
    return node->getType() >= UINSERT_AS_FIRST && node->getType() <= UINSERT_BEFORE;
  }

  /// The source becomes content (new nodes); the target must be one node
  /// (XUDY0027, then XUTY0005 or XUTY0006).
  ASTNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for an updating operand.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
  /// INSERT_ATTRIBUTES for the source's attributes, then the form's
  /// primitive for its other nodes, each only when there are such nodes.
  /// The target is tested before the source is read.
  PendingUpdateList createUpdateList(DynamicContext* context) const override;

  ASTNode* getSource() const { return source_; }
  void setSource(ASTNode* source) { source_ = source; }
  ASTNode* getTarget() const { return target_; }
  void setTarget(ASTNode* target) { target_ = target; }
  const Form& getForm() const { return form_; }

protected:
  UInsertExpression(whichType kind, const Form& form, ASTNode* source, ASTNode* target, XPath2MemoryManager* mm);

private:
  const Form& form_;
  ASTNode* source_;
  ASTNode* target_;
};
