// The join pass: value comparisons between a FLWOR's loop and an invariant
// sequence become an index built once and a probe per outer tuple.
#pragma once

#include <vantor/optimizer/ASTVisitor.hpp>

#include <cstddef>
#include <vector>

class DynamicContext;
class StaticAnalysis;
class TupleNode;
class XQReturn;

/// Rewrites `for $t in E where K($t) op V` (op one of =, <, <=, >, >=; V not
/// reading $t), where E and K read nothing bound inside some enclosing for
/// loop, into a hidden let of an `XQJoinIndex` over E and K hoisted out of
/// that loop and `for $t in XQJoinProbe($hidden, V)`. Runs after the last
/// typing and the projection analysis, so it keeps the analyses of what it
/// moves and writes those of what it makes. Shapes it cannot prove sound
/// (side effects, constructed nodes, another collation, XPath 1.0 mode, a
/// positional variable, no loop to leave) stay as they are.
class JoinRewriter : public ASTVisitor {
public:
  /// `context` is not owned; the new nodes come from its memory manager.
  explicit JoinRewriter(DynamicContext* context, Optimizer* parent = nullptr);
  ~JoinRewriter() override;

  ASTNode* optimizeNode(ASTNode* node) override;
  using ASTVisitor::optimize;
  /// Nodes the pass does not know are left as they are.
  ASTNode* optimizeUnknown(ASTNode* node) override;
  ASTNode* optimizeReturn(XQReturn* item) override;
  TupleNode* optimizeForTuple(ForTuple* clause) override;
  TupleNode* optimizeLetTuple(LetTuple* clause) override;
  TupleNode* optimizeWhereTuple(WhereTuple* clause) override;
  TupleNode* optimizeOrderByTuple(OrderByTuple* clause) override;

private:
  /// What a node inside the walk sees of its enclosing expressions.
  struct Frame {
    enum Kind { CHAIN, FOCUS, BARRIER } kind;
    XQReturn* flwor;
    /// The clause whose expression is being walked (its parents are in
    /// scope), or null for the return expression (every clause is).
    TupleNode* scopeEnd;
  };
  /// Where a hidden let goes: between `parent` and `child` (null: the FLWOR itself) of `flwor`.
  struct Target {
    XQReturn* flwor = nullptr;
    TupleNode* parent = nullptr;
    TupleNode* child = nullptr;
    /// The order-by clauses between the let and the probe: they keep only
    /// the variables they are told are read after them.
    std::vector<OrderByTuple*> sorts;
  };

  ASTNode* walkIn(Frame::Kind kind, ASTNode* node);
  template <class Clause>
  TupleNode* walkClause(Clause* clause);
  /// The outermost place, inside the nearest barrier and after the nearest
  /// clause binding what `build` reads, that leaves at least one for loop.
  Target findTarget(const StaticAnalysis& build) const;
  ASTNode* rewrite(XQReturn* flwor);
  ASTNode* withoutIdentityLoop(XQReturn* flwor, const std::vector<TupleNode*>& clauses);
  /// Tries the loop `clauses[at]` of `flwor` (its clauses first to last).
  bool rewriteLoop(XQReturn* flwor, const std::vector<TupleNode*>& clauses, std::size_t at);

  DynamicContext* context_;
  std::vector<Frame> frames_;
  unsigned int made_ = 0;
};
