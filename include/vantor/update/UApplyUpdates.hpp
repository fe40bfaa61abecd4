// The body of an updating query: builds its pending update list and applies it.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/context/DocumentCacheEnums.hpp>

/// Wraps every main-module body of an updating language; typing removes it
/// from a body that is not updating.
class UApplyUpdates : public ASTNodeImpl {
public:
  /// Skip until static resolution takes the context's revalidation mode.
  UApplyUpdates(ASTNode* expr, XPath2MemoryManager* mm);
  /// Keeps `mode` (a copy of a resolved tree).
  UApplyUpdates(ASTNode* expr, DocumentCacheEnums::ValidationMode mode, XPath2MemoryManager* mm);
  ~UApplyUpdates() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == UAPPLY_UPDATES; }

  ASTNode* staticResolution(StaticContext* context) override;
  /// Gives its place to an operand that is not updating.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// Applies the operand's list through a new update factory of the context
  /// before returning the empty result; errors pass through after the
  /// factory is deleted.
  Result createResult(DynamicContext* context, int flags) const override;

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }
  DocumentCacheEnums::ValidationMode getRevalidationMode() const { return mode_; }
  void setRevalidationMode(DocumentCacheEnums::ValidationMode mode) { mode_ = mode; }

private:
  ASTNode* expr_;
  DocumentCacheEnums::ValidationMode mode_;
};
