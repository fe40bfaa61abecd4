// Partial function application E(a, ?, c): a function item of lower arity
// with some arguments fixed.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// Owns the function expression and the argument list (null for none), in
/// which a null entry is a placeholder; all in the query's arena.
class XQPartialApply : public ASTNodeImpl {
public:
  XQPartialApply(ASTNode* expr, VectorOfASTNodes* args, XPath2MemoryManager* mm);
  ~XQPartialApply() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == PARTIAL_APPLY; }

  /// Checks the function expression for exactly one function item and
  /// resolves the bound arguments; with none bound the checked function
  /// expression replaces this node.
  ASTNode* staticResolution(StaticContext* context) override;
  /// One function item whose arity range is the function expression's less
  /// the bound arguments.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// The item with each bound argument fixed, evaluated lazily; a number of
  /// entries other than the item's arity raises XPTY0004.
  Result createResult(DynamicContext* context, int flags) const override;

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }
  /// Null for none; null entries are placeholders.
  VectorOfASTNodes* getArguments() const { return args_; }

private:
  unsigned int countBound() const;

  ASTNode* expr_;
  VectorOfASTNodes* args_;
};
