// Document order and duplicate removal around paths and node-set operators.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// Sorts the nodes of its expression into document order without
/// duplicates; resolved under unordered node-set ordering it only drops
/// duplicates, streaming, in arrival order. Typing removes the node where
/// the expression yields no nodes or is known to be in document order.
class XQDocumentOrder : public ASTNodeImpl {
public:
  XQDocumentOrder(ASTNode* expr, XPath2MemoryManager* mm);
  /// The tree copier's form.
  XQDocumentOrder(ASTNode* expr, bool unordered, XPath2MemoryManager* mm);
  ~XQDocumentOrder() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == DOCUMENT_ORDER; }

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }
  bool getUnordered() const { return unordered_; }
  void setUnordered(bool unordered) { unordered_ = unordered; }

  ASTNode* staticResolution(StaticContext* context) override;
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// Ordered: the input is read whole and sorted on the first pull.
  /// Unordered: lazy; XPTY0018 when nodes and other items meet.
  Result createResult(DynamicContext* context, int flags) const override;
  /// `input` in document order without duplicates, sorted on the first pull.
  static Result sorted(const LocationInfo* location, const Result& input);

private:
  ASTNode* expr_;
  bool unordered_;
};
