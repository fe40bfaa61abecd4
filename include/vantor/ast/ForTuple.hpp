// The for clause: one tuple per item of its binding expression for each
// tuple of its parent, with an optional positional variable.
#pragma once

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/TupleNode.hpp>

class ASTNode;

/// Names are pooled in the clause's memory manager; a null URI is no
/// namespace. Without a positional variable the positional names are null.
/// A variable that nothing reads is dropped at teardown: its names become
/// null and nothing is bound for it. The in-clauses of some and every are
/// for clauses too.
class ForTuple : public TupleNode {
public:
  /// From lexical QNames (`posQName` null: no positional variable); static
  /// resolution sets the URIs and local names.
  ForTuple(TupleNode* parent, const XMLCh* varQName, const XMLCh* posQName, ASTNode* expression,
           XPath2MemoryManager* mm);
  /// From resolved names (`posName` null: no positional variable).
  ForTuple(TupleNode* parent, const XMLCh* varURI, const XMLCh* varName, const XMLCh* posURI, const XMLCh* posName,
           ASTNode* expression, XPath2MemoryManager* mm);
  ~ForTuple() override;

  /// XPST0081 for an unbound prefix, XQST0089 when the positional variable
  /// has the iteration variable's name.
  TupleNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for an updating binding expression. A for clause never moves.
  TupleNode* staticTypingImpl(StaticContext* context) override;
  /// Drops the variables `used` does not hold; removes the clause when both
  /// are gone and the binding expression is exactly one item.
  TupleNode* staticTypingTeardown(StaticContext* context, StaticAnalysis& used) override;
  TupleResult::Ptr createResult(DynamicContext* context) const override;

  const XMLCh* getVarQName() const { return varQName_; }
  const XMLCh* getVarURI() const { return varURI_; }
  const XMLCh* getVarName() const { return varName_; }
  const XMLCh* getPosQName() const { return posQName_; }
  const XMLCh* getPosURI() const { return posURI_; }
  const XMLCh* getPosName() const { return posName_; }
  /// The analyses every reference to the variables receives; the static
  /// typer fills them when it declares the variables.
  StaticAnalysis& getVarSRC() { return varSRC_; }
  const StaticAnalysis& getVarSRC() const { return varSRC_; }
  StaticAnalysis& getPosSRC() { return posSRC_; }
  const StaticAnalysis& getPosSRC() const { return posSRC_; }
  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expression) { expr_ = expression; }

private:
  void releaseClause() override;

  const XMLCh* varQName_;
  const XMLCh* varURI_;
  const XMLCh* varName_;
  const XMLCh* posQName_;
  const XMLCh* posURI_;
  const XMLCh* posName_;
  StaticAnalysis varSRC_;
  StaticAnalysis posSRC_;
  ASTNode* expr_;
};
