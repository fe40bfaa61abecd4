// The deep copier: an expression tree or a clause chain made again, node by
// node, in the memory manager of another (or the same) context.
#pragma once

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/XQTemplateArgument.hpp>
#include <vantor/optimizer/ASTVisitor.hpp>

class DynamicContext;
class XPath2MemoryManager;

/// Copies are structurally equal to their sources: the same classes, names,
/// flags and locations, and static analyses copied from the sources'. No
/// expression node, clause, typeswitch case or user-function definition is
/// shared, so either tree may be rewritten, typed again or released on its
/// own; the source is never changed. Shared are the immutable or
/// outside-owned parts: strings, sequence types, node tests, collations,
/// namespace resolvers, the definitions that calls of user functions and
/// references to global variables point to, and the keys and values of an
/// element constructor's namespace table. Built-in calls are made again
/// through the function table, operators by their names. The copy belongs to
/// the context's memory manager; what was copied before a constructor raised
/// stays there and the error passes on.
class ASTCopier : public ASTVisitor {
public:
  ASTCopier();
  ~ASTCopier() override;

  /// The copy of `node` (not null) in `context`'s memory manager; `context`
  /// also answers the function-table lookups and must be a static context
  /// (a compile context), not a run-time one.
  ASTNode* copy(const ASTNode* node, DynamicContext* context);
  /// The copy of the chain that ends in `clause` (not null); returns its last clause.
  TupleNode* copy(const TupleNode* clause, DynamicContext* context);
  /// A new definition with copies of `function`'s body, patterns and
  /// template instance (see `optimizeFunctionDef`); null for null.
  XQUserFunction* copy(const XQUserFunction* function, DynamicContext* context);

  /// A new definition whose body, patterns and template instance are
  /// copies; null for null. The copied template instance calls the new
  /// definition.
  XQUserFunction* optimizeFunctionDef(XQUserFunction* function) override;
  /// A node of a kind without a visit is shared, not copied.
  ASTNode* optimizeUnknown(ASTNode* node) override;
  /// A clause of a kind without a class cannot be copied: an internal error.
  TupleNode* optimizeUnknownTupleNode(TupleNode* clause) override;

  TupleNode* optimizeContextTuple(ContextTuple* clause) override;
  TupleNode* optimizeForTuple(ForTuple* clause) override;
  TupleNode* optimizeLetTuple(LetTuple* clause) override;
  TupleNode* optimizeWhereTuple(WhereTuple* clause) override;
  TupleNode* optimizeOrderByTuple(OrderByTuple* clause) override;
  TupleNode* optimizeCountTuple(CountTuple* clause) override;
  TupleNode* optimizeTupleDebugHook(TupleDebugHook* clause) override;

#define VANTOR_VISITED_KIND(kind, cls, visit) ASTNode* optimize##visit(cls* item) override;
#include <vantor/optimizer/ASTVisitorKinds.def>
#undef VANTOR_VISITED_KIND

  /// A selection of a type outside the list is shared, not copied.
  FTSelection* optimizeUnknownFTSelection(FTSelection* selection) override;
  /// Each selection is made again from its source's fields (its case mode
  /// included), then its argument selections and expressions are copied.
#define VANTOR_FT_SELECTION(type, cls) FTSelection* optimize##cls(cls* selection) override;
#include <vantor/ast/FTSelectionTypes.def>
#undef VANTOR_FT_SELECTION

private:
  /// A new `T` in the target memory manager from `args` and that manager.
  template <class T, class... Args>
  T* make(Args&&... args);
  /// Takes over `source`'s location and analysis; returns `copy`.
  ASTNode* finish(ASTNode* copy, const ASTNode* source);
  /// A new list in the target memory manager holding `list`'s entries; null for null.
  VectorOfASTNodes* copyList(const VectorOfASTNodes* list);
  /// Takes over `source`'s location and analysis; returns `copy`.
  FTSelection* finishSelection(FTSelection* copy, const FTSelection* source);
  /// New arguments with the same names, types, analyses and values (which
  /// the walk then replaces by their copies); null for null.
  VectorOfTemplateArguments* copyArguments(const VectorOfTemplateArguments* arguments);
  /// Takes over `source`'s location and tuple-count estimate; returns `copy`.
  template <class T>
  T* finishClause(T* copy, const TupleNode* source);

  DynamicContext* context_ = nullptr;
  XPath2MemoryManager* mm_ = nullptr;
};
