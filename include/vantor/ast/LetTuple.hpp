// The let clause: binds the whole value of its expression once per parent tuple.
#pragma once

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/TupleNode.hpp>

class ASTNode;

/// The value is computed lazily, at most once per tuple, and shared by all
/// its readers; it is not computed at all when nothing reads it.
class LetTuple : public TupleNode {
public:
  /// From a lexical QName; static resolution sets the URI and local name.
  LetTuple(TupleNode* parent, const XMLCh* varQName, ASTNode* expression, XPath2MemoryManager* mm);
  /// From a resolved name (null URI: no namespace).
  LetTuple(TupleNode* parent, const XMLCh* varURI, const XMLCh* varName, ASTNode* expression,
           XPath2MemoryManager* mm);
  ~LetTuple() override;

  TupleNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for an updating expression; moves back when the rules allow
  /// and the expression constructs no nodes.
  TupleNode* staticTypingImpl(StaticContext* context) override;
  TupleNode* staticTypingTeardown(StaticContext* context, StaticAnalysis& used) override;
  TupleResult::Ptr createResult(DynamicContext* context) const override;

  const XMLCh* getVarQName() const { return varQName_; }
  const XMLCh* getVarURI() const { return varURI_; }
  const XMLCh* getVarName() const { return varName_; }
  /// The analysis every reference to the variable receives; the static
  /// typer fills it when it declares the variable.
  StaticAnalysis& getVarSRC() { return varSRC_; }
  const StaticAnalysis& getVarSRC() const { return varSRC_; }
  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expression) { expr_ = expression; }

private:
  void releaseClause() override;

  const XMLCh* varQName_;
  const XMLCh* varURI_;
  const XMLCh* varName_;
  StaticAnalysis varSRC_;
  ASTNode* expr_;
};
