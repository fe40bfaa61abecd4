// The generic walker over expression trees, clause chains and full-text
// selections: one visit per kind, each walking the children by default.
#pragma once

#include <vantor/optimizer/Optimizer.hpp>

#include <string>

class ContextTuple;
class CountTuple;
class FTSelection;
class ForTuple;
class LetTuple;
class OrderByTuple;
class TupleDebugHook;
class TupleNode;
class WhereTuple;
class XQGlobalVariable;
#define VANTOR_VISITED_KIND(kind, cls, visit) class cls;
#include <vantor/optimizer/ASTVisitorKinds.def>
#undef VANTOR_VISITED_KIND
#define VANTOR_FT_SELECTION(type, cls) class cls;
#include <vantor/ast/FTSelectionTypes.def>
#undef VANTOR_FT_SELECTION

/// Every visit returns what takes the visited node's place (the node itself
/// when nothing changes); the default visits store each child's result back
/// into the slot it came from and reach children only through the virtual
/// dispatchers, so a subclass sees every node in its own overrides.
/// The walk is recursive, except along chains: an operator's first operand,
/// through the wrappers resolution puts around operands, down to the first
/// expression that is neither, is walked in a loop, bottom first, so that a
/// chain like `1 + 2 + ... + n` costs one level however long it is. An
/// expression nested more than `maxDepth` levels raises instead of
/// exhausting the stack.
class ASTVisitor : public Optimizer {
public:
  /// Nesting depth the walk accepts, in levels the query's author wrote: a
  /// chain and the wrappers along it count once. The heaviest walkers take
  /// up to about 630 bytes of stack a level in a sanitizer build, so this
  /// stays well inside a default 8 MB stack.
  static constexpr unsigned int maxDepth = 5000;

  explicit ASTVisitor(Optimizer* parent = nullptr);
  ~ASTVisitor() override;

  /// Walks a compiled query: modules of an owned module cache, global
  /// variables, user functions, then the body.
  void optimize(XQQuery* query) override;
  /// Walks `node`: a chain link through `optimizeChain`, any other node
  /// through `optimizeNode`. Inside a chain's walk the operand a link is
  /// waiting for comes back at once, already walked. Expressions nested
  /// deeper than `maxDepth` go to `optimizeTooDeep`. Subclasses put their
  /// work for every node into `optimizeNode`, so that it runs once per node.
  ASTNode* optimize(ASTNode* node) final;
  /// One node's visit: dispatches on the node kind; a kind without a visit
  /// goes to `optimizeUnknown`. The node must not be null.
  virtual ASTNode* optimizeNode(ASTNode* node);
  XQUserFunction* optimizeFunctionDef(XQUserFunction* function) override;
  /// Dispatches on the clause kind; the clause must not be null. A clause
  /// counts as a level of nesting, as an expression does.
  virtual TupleNode* optimizeTupleNode(TupleNode* clause);
  /// Each clause visit walks its parent first, then its own expression, so
  /// a chain entered at its last clause is walked first clause first.
  virtual TupleNode* optimizeContextTuple(ContextTuple* clause);
  virtual TupleNode* optimizeForTuple(ForTuple* clause);
  virtual TupleNode* optimizeLetTuple(LetTuple* clause);
  virtual TupleNode* optimizeWhereTuple(WhereTuple* clause);
  virtual TupleNode* optimizeOrderByTuple(OrderByTuple* clause);
  virtual TupleNode* optimizeCountTuple(CountTuple* clause);
  /// The clause debug hook: the clause it wraps is its parent.
  virtual TupleNode* optimizeTupleDebugHook(TupleDebugHook* clause);
  /// A clause of another kind: its parent is walked, the clause kept.
  virtual TupleNode* optimizeUnknownTupleNode(TupleNode* clause);
  /// Dispatches on the selection type; a type outside the list goes to
  /// `optimizeUnknownFTSelection`. The selection must not be null. A
  /// selection counts as a level of nesting, as an expression does.
  virtual FTSelection* optimizeFTSelection(FTSelection* selection);
  /// Returns the variable to keep, or null to drop it from its query.
  virtual XQGlobalVariable* optimizeGlobalVar(XQGlobalVariable* variable);

  /// A node whose kind has no visit: a walk cannot know its children, so
  /// by default it raises an internal error naming the kind rather than
  /// leave part of the tree unvisited. Walkers that can pass such a node by
  /// unchanged override this.
  virtual ASTNode* optimizeUnknown(ASTNode* node);

#define VANTOR_VISITED_KIND(kind, cls, visit) virtual ASTNode* optimize##visit(cls* item);
#include <vantor/optimizer/ASTVisitorKinds.def>
#undef VANTOR_VISITED_KIND

  /// Full-text selections: each visit walks the argument selections, then
  /// the expressions (search strings, bounds, window size), and returns what
  /// takes the selection's place.
  /// A selection of a type outside the list: kept, and not walked.
  virtual FTSelection* optimizeUnknownFTSelection(FTSelection* selection);
#define VANTOR_FT_SELECTION(type, cls) virtual FTSelection* optimize##cls(cls* selection);
#include <vantor/ast/FTSelectionTypes.def>
#undef VANTOR_FT_SELECTION

  /// Whether the visitor has a visit for the node's kind.
  static bool isVisitedKind(const ASTNode* node);
  /// The enumerator and class of a kind, as "OPERATOR (XQOperator)", or
  /// "kind N" for a value outside the list of kinds.
  static std::string kindName(int kind);

  /// Whether the walk takes `node` as a link of a chain: an operator of two
  /// or more operands, an atomization, a promotion of untyped values, a treat
  /// and a document order, none of whose visits does anything before it
  /// walks the first operand. A subclass whose visit of such a node does
  /// narrows this.
  virtual bool isChainLink(const ASTNode* node) const;
  /// The operand a chain link's visit walks first (may be null).
  static ASTNode* chainOperand(const ASTNode* link);

protected:
  /// Walks the chain that starts at `top`: the first expression below it
  /// that is no link, then each link from the bottom up, each taking the
  /// result below it as its walked operand. Returns what takes `top`'s place.
  virtual ASTNode* optimizeChain(ASTNode* top);
  /// Called after the walk of an operand that the link above will take,
  /// before that link's visit begins, and when the link takes it: a walker
  /// that hands results from child to parent outside the return value (a
  /// stack of results, a flag) sets them aside here and brings them back.
  virtual void chainOperandWalked();
  virtual void chainOperandTaken();
  /// A node nested more than `maxDepth` levels deep: raises
  /// `StaticErrorException` naming the limit. A walker that may stop short
  /// of a subtree returns the node as it is.
  virtual ASTNode* optimizeTooDeep(ASTNode* node);
  /// Walks a list of child expressions first to last, each replaced in place.
  template <class List>
  void walkEach(List& children) {
    for (ASTNode*& child : children) child = optimize(child);
  }
  /// The default walk of a node with one operand behind `getExpression` and `setExpression`.
  template <class T>
  ASTNode* walkOperand(T* item) {
    item->setExpression(optimize(item->getExpression()));
    return item;
  }
  /// Nesting depth of the walk in progress.
  unsigned int depth() const { return depth_; }

private:
  unsigned int depth_ = 0;
  /// The operand the link being visited will take, and what its walk gave.
  ASTNode* chainOperand_ = nullptr;
  ASTNode* chainResult_ = nullptr;
};
