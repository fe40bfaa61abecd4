// The some and every expressions over a chain of for clauses.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

class TupleNode;

/// Owns its last in-clause and the satisfies expression. Evaluation stops
/// at the first tuple that decides the answer.
class XQQuantified : public ASTNodeImpl {
public:
  enum Type { SOME = 0, EVERY = 1 };

  XQQuantified(Type type, TupleNode* lastClause, ASTNode* satisfies, XPath2MemoryManager* mm);
  ~XQQuantified() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == QUANTIFIED; }

  /// The clause chain, then the satisfies expression wrapped in an
  /// effective boolean value.
  ASTNode* staticResolution(StaticContext* context) override;
  /// Exactly one xs:boolean; tears the chain down.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// The xs:boolean of `boolResult`, computed now.
  Result createResult(DynamicContext* context, int flags) const override;
  /// True or False, never Null.
  BoolResult boolResult(DynamicContext* context) const override;

  Type getQuantifierType() const { return type_; }
  TupleNode* getParent() const { return parent_; }
  void setParent(TupleNode* lastClause) { parent_ = lastClause; }
  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* satisfies) { expr_ = satisfies; }

private:
  Type type_;
  TupleNode* parent_;
  ASTNode* expr_;
};
