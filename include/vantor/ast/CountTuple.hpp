// The count clause: numbers the tuples of its parent from 1.
#pragma once

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/TupleNode.hpp>

/// A count whose variable nothing reads disappears at teardown.
class CountTuple : public TupleNode {
public:
  /// From a lexical QName; static resolution sets the URI and local name.
  CountTuple(TupleNode* parent, const XMLCh* varQName, XPath2MemoryManager* mm);
  /// From a resolved name (null URI: no namespace).
  CountTuple(TupleNode* parent, const XMLCh* varURI, const XMLCh* varName, XPath2MemoryManager* mm);
  ~CountTuple() override;

  TupleNode* staticResolution(StaticContext* context) override;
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

private:
  void releaseClause() override;

  const XMLCh* varQName_;
  const XMLCh* varURI_;
  const XMLCh* varName_;
  StaticAnalysis varSRC_;
};
