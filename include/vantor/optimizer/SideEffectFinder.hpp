// Finds what would show if a subtree were evaluated more or fewer times, or
// earlier: the test both the join pass and the reuse of loop-invariant
// operands make before evaluating anything fewer times than written.
#pragma once

#include <vantor/optimizer/ASTVisitor.hpp>

/// Walks a subtree and stops at the first node whose evaluation could be
/// seen: trace output, node construction, updates, and calls whose bodies it
/// cannot look into (user and external functions, function items, debugging
/// hooks). Errors (fn:error included, as the inlined bodies of built-ins
/// raise with it) are not counted. Nothing in the tree changes.
class SideEffectFinder : public ASTVisitor {
public:
  ASTNode* optimizeNode(ASTNode* node) override;
  ASTNode* optimizeUnknown(ASTNode* node) override;
  bool found() const { return found_; }

  /// Whether `node` has any such effect.
  static bool hasSideEffects(ASTNode* node);

private:
  bool found_ = false;
};
