// The order-by clause: sorts the tuples of its parent stably by one key.
#pragma once

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/TupleNode.hpp>

class ASTNode;
class Collation;

/// An order by with several specs is a chain of these, the last spec's
/// clause nearest the earlier clauses: stable sorts then give the
/// lexicographic order. The key yields at most one atomic value (the parser
/// atomizes it, promotes untyped values to xs:string and treats it as
/// item()?). The first pull reads the whole input; the sorted tuples keep
/// only the variables that the clauses after this one and the consumer use.
class OrderByTuple : public TupleNode {
public:
  static constexpr int DESCENDING = 0x1;   ///< ascending when clear
  static constexpr int EMPTY_LEAST = 0x2;  ///< empty greatest when clear
  static constexpr int UNSTABLE = 0x4;     ///< the key may be resolved without document order

  /// `collation` (not owned, never null) compares string keys.
  OrderByTuple(TupleNode* parent, ASTNode* key, int modifiers, Collation* collation, XPath2MemoryManager* mm);
  ~OrderByTuple() override;

  /// Resolves the key under unordered node-set ordering when `UNSTABLE` is
  /// set, ordered otherwise (the caller's ordering is put back).
  TupleNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for an updating key; moves back when the rules allow.
  TupleNode* staticTypingImpl(StaticContext* context) override;
  /// Records `used` as the variables the sorted tuples keep.
  TupleNode* staticTypingTeardown(StaticContext* context, StaticAnalysis& used) override;
  /// The sort is always stable. Keys that gt cannot compare raise its
  /// XPTY0004; a key of more than one item raises XPTY0004 as a treat as
  /// item()? would.
  TupleResult::Ptr createResult(DynamicContext* context) const override;

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* key) { expr_ = key; }
  int getModifiers() const { return modifiers_; }
  /// The parser marks the key first in the pipeline unstable once its whole clause is read.
  void setModifiers(int modifiers) { modifiers_ = modifiers; }
  Collation* getCollation() const { return collation_; }
  /// The variables recorded at teardown.
  const StaticAnalysis& getUsedSRC() const { return usedSRC_; }
  StaticAnalysis& getUsedSRC() { return usedSRC_; }

private:
  void releaseClause() override;

  ASTNode* expr_;
  int modifiers_;
  Collation* collation_;
  StaticAnalysis usedSRC_;
};
