// The where clause: keeps the parent tuples for which its condition is true.
#pragma once

#include <vantor/ast/TupleNode.hpp>

class ASTNode;
class GeneralComp;

/// A condition that is an and-operator splits into one where clause per
/// operand at static typing, so that each can move on its own.
class WhereTuple : public TupleNode {
public:
  WhereTuple(TupleNode* parent, ASTNode* condition, XPath2MemoryManager* mm);
  ~WhereTuple() override;

  /// Wraps the condition in an effective boolean value, unless it is an
  /// and-operator (whose operands get one each).
  TupleNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for an updating condition; splits an and-operator, else moves
  /// back when the rules allow.
  TupleNode* staticTypingImpl(StaticContext* context) override;
  TupleNode* staticTypingTeardown(StaticContext* context, StaticAnalysis& used) override;
  TupleResult::Ptr createResult(DynamicContext* context) const override;

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* condition) { expr_ = condition; }

private:
  void releaseClause() override;
  TupleNode* split(StaticContext* context);
  void findSteadyOperands();

  ASTNode* expr_;
  // A general comparison the condition is, and those of its operands that
  // read no focus and have no side effects (null for others): one of them
  // reading no variable of the chain either is read once per evaluation.
  const GeneralComp* comparison_ = nullptr;
  const ASTNode* steady_[2] = {nullptr, nullptr};
};
