// Atomization: nodes become their typed values, atomic values pass.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// Wraps an operand whose value is wanted atomized. The typed-value flag
/// says whether element and attribute nodes are taken to carry schema types
/// (it only affects static typing: at run time the typed value always comes
/// from the node). Removes itself at typing when the operand cannot hold a
/// node or a function item.
class XQAtomize : public ASTNodeImpl {
public:
  /// Typed-value flag set; static resolution takes it from the PSVI setting.
  XQAtomize(ASTNode* expr, XPath2MemoryManager* mm);
  XQAtomize(ASTNode* expr, bool doPSVI, XPath2MemoryManager* mm);
  ~XQAtomize() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == ATOMIZE; }

  ASTNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for an updating operand; XPTY0004 when the operand is
  /// certainly a non-empty sequence of function items.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// Lazy (`AtomizeResult`); a function item raises XPTY0004 when it is read.
  Result createResult(DynamicContext* context, int flags) const override;

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }
  bool getDoPSVI() const { return doPSVI_; }

private:
  ASTNode* expr_;
  bool doPSVI_;
};
