// The dynamic function call E(args): E yields one function item, which is
// called with the arguments.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// Owns the function expression and the argument list (null for none),
/// both in the query's arena.
class XQFunctionDeref : public ASTNodeImpl {
public:
  XQFunctionDeref(ASTNode* expr, VectorOfASTNodes* args, XPath2MemoryManager* mm);
  ~XQFunctionDeref() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == FUNCTION_DEREF; }

  /// Checks the function expression for exactly one function item (XPTY0004
  /// otherwise, at run time), then resolves the arguments.
  ASTNode* staticResolution(StaticContext* context) override;
  /// The analyses of the function expression and the arguments; the return
  /// type of the function expression's type, any items without one.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// Calls the item with each argument as a closure over the focus and
  /// variables of this call; a wrong number of arguments raises XPTY0004.
  Result createResult(DynamicContext* context, int flags) const override;

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }
  /// Null for none.
  VectorOfASTNodes* getArguments() const { return args_; }

  /// `expr` within a check for exactly one item of function(*), located at
  /// `location` and not yet resolved; shared with partial application.
  static ASTNode* checkOneFunction(ASTNode* expr, const LocationInfo* location, XPath2MemoryManager* mm);

private:
  ASTNode* expr_;
  VectorOfASTNodes* args_;
};
