// The partial evaluation pass: constant folding, decided conditionals and
// predicates, simplified arithmetic and booleans, and the inlining of lets,
// function calls and function items, all within a size budget.
#pragma once

#include <vantor/optimizer/ASTVisitor.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

class And;
class Divide;
class DynamicContext;
class LetTuple;
class LocationInfo;
class Minus;
class Multiply;
class Or;
class Plus;
class TupleNode;
class XPath2MemoryManager;
class XQUserFunction;
class XQUserFunctionInstance;

/// Rewrites the typed tree into a cheaper equivalent. `sizeLimit_` is how
/// many nodes the tree may still gain; `functionInlineLimit_` bounds the
/// nesting of inlining. A rewrite that changes what the enclosing nodes can
/// know sets `redoTyping_`, and each node on the way back up re-types itself
/// without a context. A compile-time evaluation that raises never fails the
/// compilation: the expression stays and raises only if it is evaluated.
class PartialEvaluator : public ASTVisitor {
public:
  typedef std::map<LetTuple*, uint32_t> LetUsage;

  /// `context` (not owned) is the compile context: evaluation, new nodes
  /// and fresh variable names come from it.
  PartialEvaluator(DynamicContext* context, Optimizer* parent);
  ~PartialEvaluator() override;

  /// A main query gets its budgets here, and its unreferenced functions are
  /// removed before and after the walk; a library module keeps the budgets
  /// it finds.
  void optimize(XQQuery* query) override;
  using ASTVisitor::optimize;
  /// The node rule: visit, re-type when asked, then fold a constant.
  ASTNode* optimizeNode(ASTNode* node) override;
  /// A function body has an allowance of its own, twice its size.
  XQUserFunction* optimizeFunctionDef(XQUserFunction* function) override;
  ASTNode* optimizeFunction(XQFunction* item) override;
  ASTNode* optimizeIf(XQIf* item) override;
  ASTNode* optimizeTreatAs(XQTreatAs* item) override;
  ASTNode* optimizeFunctionCoercion(XQFunctionCoercion* item) override;
  ASTNode* optimizeOperator(XQOperator* item) override;
  ASTNode* optimizeReturn(XQReturn* item) override;
  ASTNode* optimizeQuantified(XQQuantified* item) override;
  ASTNode* optimizeTypeswitch(XQTypeswitch* item) override;
  ASTNode* optimizeEffectiveBooleanValue(XQEffectiveBooleanValue* item) override;
  ASTNode* optimizePredicate(XQPredicate* item) override;
  ASTNode* optimizeUserFunction(XQUserFunctionInstance* item) override;
  ASTNode* optimizeNamespaceBinding(XQNamespaceBinding* item) override;
  ASTNode* optimizeInlineFunction(XQInlineFunction* item) override;
  ASTNode* optimizeFunctionDeref(XQFunctionDeref* item) override;
  ASTNode* optimizePartialApply(XQPartialApply* item) override;

  /// Spends the allowance for replacing `leaving` by `arriving` (null:
  /// nothing arrives, the allowance grows). False, with nothing spent, when
  /// the allowance does not cover the growth.
  bool checkSizeLimit(const ASTNode* leaving, const ASTNode* arriving);

  ASTNode* optimizePlus(Plus* item);
  ASTNode* optimizeMinus(Minus* item);
  ASTNode* optimizeMultiply(Multiply* item);
  ASTNode* optimizeDivide(Divide* item);
  ASTNode* optimizeAnd(And* item);
  ASTNode* optimizeOr(Or* item);

  /// A FLWOR that binds the call's arguments with lets and evaluates a copy
  /// of the function's body; the function must have a body.
  static XQReturn* inlineFunction(const XQUserFunctionInstance* call, DynamicContext* context);

  std::size_t getSizeLimit() const { return sizeLimit_; }
  std::size_t getFunctionInlineLimit() const { return functionInlineLimit_; }

protected:
  void chainOperandWalked() override;
  void chainOperandTaken() override;

private:
  /// Folds a constant node into a sequence of at most five literals.
  ASTNode* fold(ASTNode* node);
  /// Unreferenced user functions leave the query.
  void removeUnreferencedFunctions(XQQuery* query);
  /// The allowance after `leaving` nodes went and `arriving` came.
  void spend(std::size_t leaving, std::size_t arriving);
  /// Keeps the direct child `kept` of `old` in its place; `old` is released.
  ASTNode* keepOnly(ASTNode* old, ASTNode* kept);
  /// Replaces `old` by the small `replacement`, paying from `old`'s size;
  /// `old` is released.
  ASTNode* replaceByValue(ASTNode* old, ASTNode* replacement);
  ASTNode* emptySequence(const LocationInfo* location) const;
  ASTNode* booleanLiteral(bool value, const LocationInfo* location) const;
  /// The effective boolean value of a constant; false when evaluating it raises.
  bool constantTruth(const ASTNode* expression, bool& value);
  /// The truth of a constant predicate; false when it is positional or raises.
  bool constantPredicateTruth(const ASTNode* predicate, bool& truth);
  /// A node whose typing with the context replaces it: the replacement, optimised.
  ASTNode* retypedReplacement(ASTNode* item);
  /// The shared end of the inlining steps: size check, typing, optimising.
  ASTNode* tryInline(ASTNode* old, ASTNode* replacement);
  /// The arithmetic rules shared by the four operators.
  ASTNode* optimizeArithmetic(XQOperator* item);
  /// The reassociated top node, or null when no rule applies.
  ASTNode* reassociate(XQOperator* item);
  /// Re-types and optimises the top node of a reassociation.
  ASTNode* reassociated(ASTNode* top);
  /// The identity rules of + - * div; null when none applies.
  ASTNode* identity(XQOperator* item);
  ASTNode* optimizeBoolean(XQOperator* item, bool isAnd);

  DynamicContext* context_;
  /// The functions of the module being walked: only their calls are inlined
  /// (and those of the built-in modules).
  std::set<const XQUserFunction*> moduleFunctions_;
  std::size_t functionInlineLimit_ = 0;
  std::size_t sizeLimit_ = 0;
  bool redoTyping_ = false;
  /// `redoTyping_` as the walk of a chain operand left it, for the link that takes it.
  bool chainOperandRedo_ = false;
};

/// The operator replaced by an empty sequence when one of its arguments is
/// statically empty; the operator itself otherwise.
ASTNode* foldEmptyArgument(XQOperator* op, DynamicContext* context);

/// Inlines the let clauses of `ret` that are used at most once, or whose
/// value is a constant, a variable or the context item, spending
/// `sizeLimit`; sets `modified` when a clause was inlined.
ASTNode* inlineLets(XQReturn* ret, DynamicContext* context, std::size_t& sizeLimit, bool& modified);
/// Collects, first clause first, the lets always worth inlining and those
/// whose uses are to be counted, counting the uses in later clauses.
void findLetsToInline(TupleNode* clause, std::vector<LetTuple*>& always, PartialEvaluator::LetUsage& usage);
/// Adds the uses of each counted let's variable in `expression`, weighted by `multiplier`.
void countLetUsage(ASTNode* expression, PartialEvaluator::LetUsage& usage, uint32_t multiplier);
/// Keeps in `query` (and in the modules of a cache it owns) only the
/// functions in `found`; the others' bodies are released.
void removeUnusedFunctions(XQQuery* query, const std::set<XQUserFunction*>& found, XPath2MemoryManager* mm);
