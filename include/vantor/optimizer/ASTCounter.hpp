// The size of a subtree or a whole query, in expression nodes and clauses:
// the measure of the partial evaluator's size budget.
#pragma once

#include <vantor/optimizer/ASTVisitor.hpp>

#include <cstddef>

/// Every expression node and every FLWOR clause counts one. Definitions
/// count through the parts the generic walk reaches (bodies, patterns,
/// template instances, initialisers), not themselves; a node of a kind
/// without a visit counts one and its children nothing.
class ASTCounter : public ASTVisitor {
public:
  ASTCounter();
  ~ASTCounter() override;

  /// The size of `node`'s subtree; 0 for null. The tree is not changed.
  static std::size_t count(const ASTNode* node);
  /// The size of the whole query through the generic query walk (modules of
  /// an owned cache, initialisers, function bodies, the body).
  static std::size_t count(XQQuery* query);

  std::size_t getCount() const { return count_; }
  void setCount(std::size_t count) { count_ = count; }

  using ASTVisitor::optimize;
  /// Null gives null; otherwise counts the node and walks on.
  ASTNode* optimizeNode(ASTNode* node) override;
  TupleNode* optimizeTupleNode(TupleNode* clause) override;
  ASTNode* optimizeUnknown(ASTNode* node) override;

private:
  std::size_t count_ = 0;
};
