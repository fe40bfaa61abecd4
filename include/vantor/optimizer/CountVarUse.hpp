// Counts how often a variable's value would be read, each use weighted by
// how many times the construct around it repeats.
#pragma once

#include <vantor/optimizer/VariableScopeTracker.hpp>

#include <cstdint>

/// A use inside a repeated part (the return expression of a FLWOR, a
/// predicate, a later path step, a clause's expression) counts as many times
/// as the part can run, by the static types and tuple-count estimates of
/// what drives it. Counts saturate at `UNLIMITED`. Maps, paths, predicates,
/// FLWOR and quantified expressions and for, let and count clauses do not
/// end the variable's scope here, so a rebinding of the same name is still
/// counted: the count may be high, never low.
class CountVarUse : public VariableScopeTracker {
public:
  static constexpr uint32_t UNLIMITED = 0xffffffff;

  CountVarUse();
  ~CountVarUse() override;

  /// The weighted number of references to (`uri`, `name`) in `expression`.
  static uint32_t count(const XMLCh* uri, const XMLCh* name, const ASTNode* expression);
  /// `base` + `count` × `weight`, saturating; `base` when `count` or `weight` is 0.
  static uint32_t weigh(uint32_t base, uint32_t count, uint32_t weight);
  /// `a` × `b`, saturating at `UNLIMITED`; 0 when either is 0.
  static uint32_t multiply(uint32_t a, uint32_t b);

  ASTNode* optimizeVariable(XQVariable* item) override;
  ASTNode* optimizeNav(XQNav* item) override;
  ASTNode* optimizeReturn(XQReturn* item) override;
  ASTNode* optimizeQuantified(XQQuantified* item) override;
  ASTNode* optimizePredicate(XQPredicate* item) override;
  TupleNode* optimizeForTuple(ForTuple* clause) override;
  TupleNode* optimizeLetTuple(LetTuple* clause) override;
  TupleNode* optimizeWhereTuple(WhereTuple* clause) override;
  TupleNode* optimizeOrderByTuple(OrderByTuple* clause) override;
  TupleNode* optimizeCountTuple(CountTuple* clause) override;

private:
  /// Walks `part`, which runs `weight` times, and adds its weighted count.
  ASTNode* repeated(ASTNode* part, uint32_t weight);

  uint32_t count_ = 0;
};
