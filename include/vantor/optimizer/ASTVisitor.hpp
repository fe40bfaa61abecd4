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
/// The walk is recursive: an expression nested more than `maxDepth` levels
/// raises instead of exhausting the stack.
class ASTVisitor : public Optimizer {
public:
  /// Nesting depth the walk accepts; see `optimize(ASTNode*)`. The heaviest
  /// walkers take up to about 630 bytes of stack a level in a sanitizer
  /// build, so this stays well inside a default 8 MB stack.
  static constexpr unsigned int maxDepth = 5000;

  explicit ASTVisitor(Optimizer* parent = nullptr);
  ~ASTVisitor() override;

  /// Walks a compiled query: modules of an owned module cache, global
  /// variables, user functions, then the body.
  void optimize(XQQuery* query) override;
  /// Dispatches on the node kind; a kind without a visit goes to
  /// `optimizeUnknown`. The node must not be null. Raises
  /// `StaticErrorException` when expressions are nested deeper than `maxDepth`.
  ASTNode* optimize(ASTNode* node) override;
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

protected:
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
};
