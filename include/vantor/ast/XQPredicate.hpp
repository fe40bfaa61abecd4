// A filter expression E[P]: one predicate over an expression.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

#include <vector>

/// Each item of the filtered expression passes when the predicate, with the
/// item, its position and the number of items as the focus, is a number
/// equal to the position or has a true effective boolean value. A chain
/// E[P1][P2] is a chain of these nodes. A predicate that is surely one
/// number and reads neither item nor position is evaluated once and selects
/// by skipping; one that reads neither is evaluated once per filter; the
/// input is read whole only when the predicate uses the context size.
class XQPredicate : public ASTNodeImpl {
public:
  typedef std::vector<XQPredicate*, VantorAllocator<XQPredicate*>> VectorOfPredicates;

  /// The filtered expression is attached later.
  XQPredicate(ASTNode* predicate, XPath2MemoryManager* mm);
  XQPredicate(ASTNode* expr, ASTNode* predicate, XPath2MemoryManager* mm);
  /// The parser's and the copier's form: `reverse` marks a predicate of a
  /// reverse step; it is kept and copied, and evaluation does not read it.
  XQPredicate(ASTNode* expr, ASTNode* predicate, bool reverse, XPath2MemoryManager* mm);
  ~XQPredicate() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == PREDICATE; }

  /// Chains the predicates over `expr` in list order; returns the outermost
  /// node (`expr` itself for an empty list).
  static ASTNode* addPredicates(ASTNode* expr, const VectorOfPredicates* predicates);

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }
  ASTNode* getPredicate() const { return predicate_; }
  void setPredicate(ASTNode* predicate) { predicate_ = predicate; }
  bool getReverse() const { return reverse_; }

  /// The predicate is resolved under unordered node-set ordering.
  ASTNode* staticResolution(StaticContext* context) override;
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
  /// As a path step: with a predicate that needs neither positions nor
  /// numbers, the filtered expression's results for every context item form
  /// one filtered stream.
  Result iterateResult(const Result& contextItems, DynamicContext* context) const override;

private:
  ASTNode* expr_;
  ASTNode* predicate_;
  bool reverse_;
};
