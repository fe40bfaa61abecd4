// The node identity comparison `is`.
#pragma once

#include <vantor/items/Node.hpp>
#include <vantor/operators/XQOperator.hpp>

/// True when both operands are the same node; empty when either is empty
/// (the second is not evaluated when the first is). Each operand is checked
/// to be at most one node (XPTY0004).
class NodeComparison : public XQOperator {
public:
  /// "Is".
  static const XMLCh name[];

  NodeComparison(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~NodeComparison() override;

  ASTNode* resolveOperator(StaticContext* context) override;
  /// xs:boolean?; XUST0001 for an updating operand.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
  BoolResult boolResult(DynamicContext* context) const override;

protected:
  NodeComparison(const XMLCh* name, const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  /// The first node of each operand, or false when either is empty.
  bool operands(DynamicContext* context, Node::Ptr& first, Node::Ptr& second) const;
  /// The typing shared with the order comparisons, raising from `operation`.
  void typeComparison(StaticContext* context, const XMLCh* operation);
};
