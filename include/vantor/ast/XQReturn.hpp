// The FLWOR expression: the return expression evaluated once per tuple of
// its clause chain.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

class TupleNode;

/// Owns the last clause of its chain (which owns the rest) and the return
/// expression. Typeswitch and function inlining build it over let clauses too.
class XQReturn : public ASTNodeImpl {
public:
  XQReturn(TupleNode* lastClause, ASTNode* returnExpression, XPath2MemoryManager* mm);
  ~XQReturn() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == RETURN; }

  /// The clause chain (parent first), then the return expression.
  ASTNode* staticResolution(StaticContext* context) override;
  /// Runs after the static typer has typed the chain (declaring its
  /// variables) and the return expression: the type is the return
  /// expression's repeated by the tuple estimate, and the chain is torn down.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// Lazy: tuples are advanced only as far as the items pulled need.
  Result createResult(DynamicContext* context, int flags) const override;
  /// Streams each tuple's events straight into `events`; returns null.
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;
  /// The tuples' lists merged in tuple order.
  PendingUpdateList createUpdateList(DynamicContext* context) const override;

  TupleNode* getParent() const { return parent_; }
  void setParent(TupleNode* lastClause) { parent_ = lastClause; }
  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* returnExpression) { expr_ = returnExpression; }

private:
  TupleNode* parent_;
  ASTNode* expr_;
};
