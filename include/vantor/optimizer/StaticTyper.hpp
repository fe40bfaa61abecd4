// The static typing pass: every node's analysis computed children first,
// with the scopes, context item type and modes that a node cannot know alone.
#pragma once

#include <vantor/ast/XQTypeswitch.hpp>
#include <vantor/optimizer/ASTVisitor.hpp>

#include <vector>

class StaticAnalysis;
class StaticContext;
class XQGlobalVariable;
class XQUserFunction;

/// Types bottom-up: each node's children are walked first, then its own
/// `staticTypingImpl(context)` runs; a node a visit replaced is walked and
/// typed again from the start. With no context, nodes are typed from their
/// children alone and nothing is declared, looked up or changed in a
/// context. Every context setting a visit changes is restored on every exit.
class StaticTyper : public ASTVisitor {
public:
  typedef std::vector<XQGlobalVariable*> GlobalVariables;

  /// One definition whose typing is in progress, newest first; owned by the
  /// typing operation that pushes it. Exactly one of the two is set.
  struct TypingStackEntry {
    XQGlobalVariable* variable;
    XQUserFunction* function;
    TypingStackEntry* previous;
  };

  /// `context` is not owned and may be null; every other field starts cleared.
  explicit StaticTyper(StaticContext* context = nullptr, Optimizer* parent = nullptr);
  ~StaticTyper() override;

  /// Types `node` with `context` in place of the typer's own for the call.
  ASTNode* run(ASTNode* node, StaticContext* context);

  void optimize(XQQuery* query) override;
  using ASTVisitor::optimize;
  /// The generic rule; returns the typed node or its replacement.
  ASTNode* optimizeNode(ASTNode* node) override;
  XQUserFunction* optimizeFunctionDef(XQUserFunction* function) override;
  /// Records a reference to a global variable of the module being typed.
  ASTNode* optimizeVariable(XQVariable* item) override;
  /// A call of another module's function has that module typed first.
  ASTNode* optimizeUserFunction(XQUserFunctionInstance* item) override;
  /// Types each step with the previous step's item type as the context item type.
  ASTNode* optimizeNav(XQNav* item) override;
  /// Types the predicate with the filtered expression's item type as the context item type.
  ASTNode* optimizePredicate(XQPredicate* item) override;
  /// Types the operand under unordered node-set ordering: only its truth counts.
  ASTNode* optimizeEffectiveBooleanValue(XQEffectiveBooleanValue* item) override;
  /// Types the expression inside the binding's namespace scope.
  ASTNode* optimizeNamespaceBinding(XQNamespaceBinding* item) override;

  /// A FLWOR and a quantified expression walk their chain twice: first
  /// setting up each clause (its expression typed with the earlier clauses'
  /// variables in scope, its own variables declared, then the clause typed),
  /// then the return or satisfies expression, then again to remove the scopes.
  ASTNode* optimizeReturn(XQReturn* item) override;
  ASTNode* optimizeQuantified(XQQuantified* item) override;
  /// In the set-up walk a clause that comes back unchanged is then typed.
  TupleNode* optimizeTupleNode(TupleNode* clause) override;
  /// A selection that comes back unchanged is then typed, bottom-up.
  FTSelection* optimizeFTSelection(FTSelection* selection) override;
  /// The searched expression, then the selection; with a context the typed
  /// selection is then optimised (constant search strings become words), in
  /// a temporary dynamic context whose values live as long as the query.
  /// Then the ignore expression.
  ASTNode* optimizeFTContains(FTContains* item) override;
  TupleNode* optimizeForTuple(ForTuple* clause) override;
  TupleNode* optimizeLetTuple(LetTuple* clause) override;
  TupleNode* optimizeWhereTuple(WhereTuple* clause) override;
  /// The key is typed unordered when its specification is unstable, ordered otherwise.
  TupleNode* optimizeOrderByTuple(OrderByTuple* clause) override;
  TupleNode* optimizeCountTuple(CountTuple* clause) override;
  /// The operand, then each case with its variable typed as the operand
  /// narrowed to the case's type.
  ASTNode* optimizeTypeswitch(XQTypeswitch* item) override;
  void optimizeCase(const StaticAnalysis& operand, XQTypeswitch::Case* c);
  /// The definition (typed afresh), then the instance in a scope of its own
  /// declaring the parameters as any items, with no context item and no
  /// message listener.
  ASTNode* optimizeInlineFunction(XQInlineFunction* item) override;
  /// The operand, then the conversion function in a scope declaring
  /// "#funcVar" as one function item, with no message listener.
  ASTNode* optimizeFunctionCoercion(XQFunctionCoercion* item) override;
  /// Each copy expression, its variable declared in a scope of its own for
  /// the later bindings and both clauses; then the modify and return clauses.
  ASTNode* optimizeUTransform(UTransform* item) override;

  /// The left operand, then the right one with one left item as its context
  /// item or, for a map binding a variable, as that variable in a scope of its own.
  ASTNode* optimizeMap(XQMap* item) override;
  /// Input, regex and flags, then both contents with one xs:string as context item.
  ASTNode* optimizeAnalyzeString(XQAnalyzeString* item) override;

  StaticContext* getContext() const { return context_; }

  /// A typer that runs after rewrites leaves the checks it finds can never
  /// pass to evaluation (see `StaticContext::getDeferTypeMismatches`).
  void setDeferTypeMismatches(bool value) { deferTypeMismatches_ = value; }

  /// While set, every reference to a global variable of the module being
  /// typed is appended (duplicates kept). Not owned.
  GlobalVariables* getGlobalsUsed() const { return globalsUsed_; }
  void setGlobalsUsed(GlobalVariables* list) { globalsUsed_ = list; }
  /// Receives each global variable of the module when its typing completes. Not owned.
  GlobalVariables* getGlobalsOrder() const { return globalsOrder_; }
  void setGlobalsOrder(GlobalVariables* list) { globalsOrder_ = list; }
  TypingStackEntry* getTypingStack() const { return typingStack_; }
  void setTypingStack(TypingStackEntry* entry) { typingStack_ = entry; }
  /// True while a clause chain is walked in its set-up pass.
  bool isTupleSetup() const { return tupleSetup_; }

protected:
  StaticContext* context_;

private:
  /// Types `declaring` once when it is a module other than the context's; true then.
  bool typeOtherModule(XQQuery* declaring);

  GlobalVariables* globalsUsed_ = nullptr;
  GlobalVariables* globalsOrder_ = nullptr;
  TypingStackEntry* typingStack_ = nullptr;
  bool tupleSetup_ = false;
  bool deferTypeMismatches_ = false;
};
