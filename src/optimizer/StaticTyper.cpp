// The static typing pass: the generic children-first rule and the visits
// that set up scopes, the context item type and modes for their children.
#include <vantor/optimizer/StaticTyper.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/CountTuple.hpp>
#include <vantor/ast/ForTuple.hpp>
#include <vantor/ast/LetTuple.hpp>
#include <vantor/ast/OrderByTuple.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/WhereTuple.hpp>
#include <vantor/ast/XQAnalyzeString.hpp>
#include <vantor/ast/XQEffectiveBooleanValue.hpp>
#include <vantor/ast/XQFunctionCoercion.hpp>
#include <vantor/ast/XQInlineFunction.hpp>
#include <vantor/ast/XQJoinIndex.hpp>
#include <vantor/ast/XQMap.hpp>
#include <vantor/ast/XQNamespaceBinding.hpp>
#include <vantor/ast/XQNav.hpp>
#include <vantor/ast/XQPredicate.hpp>
#include <vantor/ast/XQQuantified.hpp>
#include <vantor/ast/XQReturn.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/context/AutoContextItemTypeReset.hpp>
#include <vantor/context/AutoMessageListenerReset.hpp>
#include <vantor/context/AutoNodeSetOrderingReset.hpp>
#include <vantor/context/CompileTimeContext.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/fulltext/DefaultTokenizer.hpp>
#include <vantor/fulltext/FTContains.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/fulltext/FTSelection.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/functions/XQUserFunctionInstance.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/update/UTransform.hpp>

#include <cassert>

namespace {

/// Puts the typer's context back however `run` ends.
class AutoContextSwap {
public:
  // `slot` refers to the typer's own pointer, so the destructor writes straight back into the
  // typer. saved_ is read before the body overwrites the slot.
  AutoContextSwap(StaticContext*& slot, StaticContext* context) : slot_(slot), saved_(slot) { slot_ = context; }
  ~AutoContextSwap() { slot_ = saved_; }
  AutoContextSwap(const AutoContextSwap&) = delete;
  AutoContextSwap& operator=(const AutoContextSwap&) = delete;

private:
  StaticContext*& slot_;
  StaticContext* saved_;
};

/// Sets the set-up flag for a walk and puts the previous value back however it ends.
class AutoTupleSetup {
public:
  // The old value matters for nesting. While an outer return is in set-up (true), a nested return
  // inside one of its expressions switches to true, then false, and must leave true behind;
  // otherwise the outer clauses still to come would be walked as teardown.
  AutoTupleSetup(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
  ~AutoTupleSetup() { flag_ = saved_; }
  AutoTupleSetup(const AutoTupleSetup&) = delete;
  AutoTupleSetup& operator=(const AutoTupleSetup&) = delete;

private:
  bool& flag_;
  bool saved_;
};

/// Turns on the context's deferral of hopeless type checks for one typing
/// (never off) and puts the previous setting back however it ends.
class AutoDeferTypeMismatches {
public:
  // `context` must not be null, since the setting is read through it at once. With saved_ true and
  // `defer` false the setting stays true, so a nested typing cannot cancel an outer one's
  // deferral.
  AutoDeferTypeMismatches(StaticContext* context, bool defer) : context_(context), saved_(context->getDeferTypeMismatches()) {
    context_->setDeferTypeMismatches(saved_ || defer);
  }
  ~AutoDeferTypeMismatches() { context_->setDeferTypeMismatches(saved_); }
  AutoDeferTypeMismatches(const AutoDeferTypeMismatches&) = delete;
  AutoDeferTypeMismatches& operator=(const AutoDeferTypeMismatches&) = delete;

private:
  StaticContext* context_;
  bool saved_;
};

/// A variable's analysis as the typer declares it.
void setVariable(StaticAnalysis& variable, const StaticType& type, unsigned int properties) {
  // Clearing drops whatever an earlier typing left in the object, which belongs to the clause or
  // item and outlives one walk.
  variable.clear();
  variable.getStaticType() = type;
  variable.setProperties(properties);
}

// The type of position and count variables: exactly one item, classed as decimal because
// xs:integer derives from xs:decimal.
const StaticType oneInteger(StaticType::DECIMAL_TYPE, 1, 1);
/// Every node-order property: a for variable is one node of its binding sequence.
constexpr unsigned int allNodeOrderProperties = 0x7f;

/// Opens a logical block scope in the set-up walk, removes one otherwise.
void scopeStep(StaticContext* context, bool setup) {
  // Without a context both the opening and the removing call do nothing, so the two walks stay
  // balanced.
  if (context == nullptr) return;
  if (setup)
    context->getVariableTypeStore()->addLogicalBlockScope();
  else
    context->getVariableTypeStore()->removeScope();
}

// A null name means the optional variable was not written, as in a for clause without a position
// variable, and there is nothing to declare.
void declare(StaticContext* context, const XMLCh* uri, const XMLCh* name, const StaticAnalysis& analysis) {
  if (context != nullptr && name != nullptr) context->getVariableTypeStore()->declareVar(uri, name, analysis);
}

/// A logical block scope whose variables share one analysis of their own,
/// given back with the scope on every exit. Needs a context.
class BlockScope {
public:
  /// The variables' analysis is a copy of `analysis`.
  BlockScope(StaticContext* context, const StaticAnalysis& analysis)
    : context_(context), variable_(analysis, context->getMemoryManager()) {
    // The scope is opened last, after variable_ has been built: if building it throws, the
    // destructor does not run and no scope is left behind.
    context_->getVariableTypeStore()->addLogicalBlockScope();
  }
  /// The variables' analysis has the static type `type` and nothing else.
  BlockScope(StaticContext* context, const StaticType& type)
    : context_(context), variable_(context->getMemoryManager()) {
    variable_.getStaticType() = type;
    context_->getVariableTypeStore()->addLogicalBlockScope();
  }
  ~BlockScope() {
    // The scope goes before the analysis is released, so no declared variable outlives the
    // analysis it was declared with.
    context_->getVariableTypeStore()->removeScope();
    variable_.release();
  }
  BlockScope(const BlockScope&) = delete;
  BlockScope& operator=(const BlockScope&) = delete;
  StaticAnalysis& variable() { return variable_; }
  // The leading :: is needed: a plain `declare` would find this two-argument member and not the
  // helper above.
  void declare(const XMLCh* uri, const XMLCh* name) { ::declare(context_, uri, name, variable_); }

private:
  StaticContext* context_;
  StaticAnalysis variable_;
};

}  // namespace

StaticTyper::StaticTyper(StaticContext* context, Optimizer* parent) : ASTVisitor(parent), context_(context) {}

StaticTyper::~StaticTyper() = default;

// Types one expression under another context and then returns to the current one. `context` may be
// null; the visits that need one check for it.
ASTNode* StaticTyper::run(ASTNode* node, StaticContext* context) {
  AutoContextSwap swap(context_, context);
  return optimize(node);
}

// Pointer identity tells two outcomes apart. The same node back means its children are done and
// just its own typing remains, which can draw on their analyses. staticTypingImpl may itself
// return a different node, so callers have to store the result, as the setter calls in the visits
// below do.
ASTNode* StaticTyper::optimizeNode(ASTNode* node) {
  ASTNode* walked = ASTVisitor::optimizeNode(node);
  if (walked == node) return node->staticTypingImpl(context_);
  // A replacement is walked and typed in full.
  return optimize(walked);
}

ASTNode* StaticTyper::optimizeVariable(XQVariable* item) {
  if (context_ == nullptr) return item;
  // Stays null for a variable that is not global, such as one bound by a for or let clause, and
  // the visit then has nothing to do.
  XQGlobalVariable* global = nullptr;
  context_->getVariableTypeStore()->getVar(item->getURI(), item->getName(), &global);
  if (global == nullptr) return item;
  XQQuery* module = context_->getModule();
  if (module != nullptr && typeOtherModule(module->findModuleForVariable(item->getURI(), item->getName())))
    return item;
  // Reached for globals that no other module declares. A global from another module has had that
  // module typed just above and is left out of the list.
  if (globalsUsed_ != nullptr) globalsUsed_->push_back(global);
  return item;
}

// Returns true when `declaring` is a module other than the current one, after having it typed;
// null or the own module gives false. The swap of context_ with itself looks idle, but it saves
// the pointer: the other module is typed through this same typer in its own context, and the old
// one must be back afterwards. Callers make sure context_ is not null.
bool StaticTyper::typeOtherModule(XQQuery* declaring) {
  if (declaring == nullptr || declaring == context_->getModule()) return false;
  // That module is typed first, in its own context.
  AutoContextSwap keep(context_, context_);
  declaring->staticTypingOnce(this);
  return true;
}

// The base visit runs first, even without a context. The lookup passes the argument count because
// functions are told apart by name and arity. The result of typeOtherModule is not needed here,
// since the aim is just to have the declaring module typed before this call is.
ASTNode* StaticTyper::optimizeUserFunction(XQUserFunctionInstance* item) {
  ASTVisitor::optimizeUserFunction(item);
  if (context_ == nullptr) return item;
  XQQuery* module = context_->getModule();
  // Functions of the own module were typed before this expression; templates are never looked up by name.
  if (module != nullptr && !item->getFunction()->isTemplate())
    typeOtherModule(module->findModuleForFunction(item->getFunctionURI(), item->getFunctionName(), item->getNumArgs()));
  return item;
}

namespace {

/// The item type of one item of `node`'s value.
StaticType oneItemOf(const ASTNode* node) {
  // A copy, so the node keeps its own cardinality: strings typed 0 to unlimited give a result of
  // exactly one string.
  StaticType type = node->getStaticAnalysis().getStaticType();
  type.setCardinality(1, 1);
  return type;
}

}  // namespace

ASTNode* StaticTyper::optimizeNav(XQNav* item) {
  // In a/b/c, step a is typed with the outer context item, b with one item of a, and c with one
  // item of b. The type set after the last step would leak into the surrounding expression if this
  // guard did not put the outer one back.
  AutoContextItemTypeReset saved(context_);
  for (XQNav::StepInfo& step : item->getSteps()) {
    step.step = optimize(step.step);
    if (context_ != nullptr) context_->setContextItemType(oneItemOf(step.step));
  }
  return item;
}

ASTNode* StaticTyper::optimizePredicate(XQPredicate* item) {
  // The filtered expression is typed before the context item type changes, as it still belongs to
  // the outer focus. The predicate then sees one item at a time: for integers typed 0 to
  // unlimited, `.` inside the brackets is exactly one integer.
  item->setExpression(optimize(item->getExpression()));
  AutoContextItemTypeReset saved(context_);
  if (context_ != nullptr) context_->setContextItemType(oneItemOf(item->getExpression()));
  item->setPredicate(optimize(item->getPredicate()));
  return item;
}

ASTNode* StaticTyper::optimizeEffectiveBooleanValue(XQEffectiveBooleanValue* item) {
  // The effective boolean value of a node sequence depends just on whether it is empty, so the
  // operand's nodes need no order. The guard restores the previous mode for whatever follows.
  AutoNodeSetOrderingReset unordered(context_, StaticContext::NODES_UNORDERED);
  item->setExpression(optimize(item->getExpression()));
  return item;
}

ASTNode* StaticTyper::optimizeNamespaceBinding(XQNamespaceBinding* item) {
  // The item's own resolver applies while its expression is typed and is dropped on return, so
  // siblings do not see these bindings.
  const XQNamespaceBinding::Scope scope(context_, item->getResolver());
  item->setExpression(optimize(item->getExpression()));
  return item;
}

template <class Owner>
static ASTNode* typeChainThenExpression(StaticTyper& typer, bool& setupFlag, Owner* item) {
  {
    // First of two walks over the clause chain. It types the clauses and leaves their scopes open,
    // so the expression must be typed here, before the second walk, to see the variables.
    AutoTupleSetup setup(setupFlag, true);
    item->setParent(typer.optimizeTupleNode(item->getParent()));
    item->setExpression(typer.optimize(item->getExpression()));
  }
  // The second walk visits the same chain to remove the scopes. With one for and one let clause,
  // the first walk opens two scopes and this one removes two. A clause that opens a scope in
  // set-up must therefore remove exactly one in teardown.
  AutoTupleSetup teardown(setupFlag, false);
  item->setParent(typer.optimizeTupleNode(item->getParent()));
  return item;
}

ASTNode* StaticTyper::optimizeReturn(XQReturn* item) {
  return typeChainThenExpression(*this, tupleSetup_, item);
}

ASTNode* StaticTyper::optimizeQuantified(XQQuantified* item) {
  return typeChainThenExpression(*this, tupleSetup_, item);
}

TupleNode* StaticTyper::optimizeTupleNode(TupleNode* clause) {
  TupleNode* walked = ASTVisitor::optimizeTupleNode(clause);
  // Clauses are typed in the set-up walk, while their variables are in scope. The teardown walk
  // skips this, so a clause is not typed a second time.
  if (walked == clause && tupleSetup_) return clause->staticTypingImpl(context_);
  return walked;
}

FTSelection* StaticTyper::optimizeFTSelection(FTSelection* selection) {
  FTSelection* walked = ASTVisitor::optimizeFTSelection(selection);
  if (walked == selection) return selection->staticTypingImpl(context_);
  return walked;
}

ASTNode* StaticTyper::optimizeFTContains(FTContains* item) {
  item->setArgument(optimize(item->getArgument()));
  if (item->getSelection() != nullptr) {
    // The typed selection is stored first, because the optimize call further down starts from the
    // stored one.
    item->setSelection(optimizeFTSelection(item->getSelection()));
    if (context_ != nullptr) {
      const CompileTimeContext compileTime(context_);
      const DefaultTokenizer tokenizer;
      FTContext optimizing;
      // The context holds plain pointers to the two locals above, which are declared before it and
      // outlive the call. Without a static context no compile-time context can be built, and the
      // selection is left as typed.
      optimizing.tokenizer = &tokenizer;
      optimizing.context = compileTime.get();
      item->setSelection(item->getSelection()->optimize(&optimizing));
    }
  }
  if (item->getIgnore() != nullptr) item->setIgnore(optimize(item->getIgnore()));
  return item;
}

namespace {

void walkParent(StaticTyper& typer, TupleNode* clause) {
  // The recursion through the chain ends at the first clause, which has no parent.
  if (clause->getParent() != nullptr) clause->setParent(typer.optimizeTupleNode(clause->getParent()));
}

/// The parent, then in the set-up walk the clause's expression and the
/// scope of its variables (true); in the teardown walk that scope goes (false).
template <class Clause>
bool setUpBinding(StaticTyper& typer, bool setup, Clause* clause) {
  // Parents go first in both walks. In set-up this puts earlier variables in scope for later
  // clauses, so `for $a in X, $b in $a/y` types $a before the expression of $b. In teardown just
  // the number of removals has to match, since removeScope is not told which scope to drop.
  walkParent(typer, clause);
  if (!setup) {
    scopeStep(typer.getContext(), false);
    return false;
  }
  // The expression is typed before the clause's scope opens, so a variable is not visible in its
  // own binding: in `let $x := $x + 1` the right-hand $x is an outer one.
  clause->setExpression(typer.optimize(clause->getExpression()));
  scopeStep(typer.getContext(), true);
  return true;
}

}  // namespace

TupleNode* StaticTyper::optimizeForTuple(ForTuple* clause) {
  if (!setUpBinding(*this, tupleSetup_, clause)) return clause;
  StaticType item = clause->getExpression()->getStaticAnalysis().getStaticType();
  // The variable holds one item per tuple, whatever the length of the sequence. `item` is a copy,
  // so the expression's own cardinality is untouched.
  item.setCardinality(1, 1);
  setVariable(clause->getVarSRC(), item, allNodeOrderProperties);
  setVariable(clause->getPosSRC(), oneInteger, 0);
  declare(context_, clause->getVarURI(), clause->getVarName(), clause->getVarSRC());
  declare(context_, clause->getPosURI(), clause->getPosName(), clause->getPosSRC());
  return clause;
}

TupleNode* StaticTyper::optimizeLetTuple(LetTuple* clause) {
  if (!setUpBinding(*this, tupleSetup_, clause)) return clause;
  const StaticAnalysis& value = clause->getExpression()->getStaticAnalysis();
  // Unlike a for variable, a let variable holds the whole value, so cardinality and properties are
  // taken over unchanged: three to five strings stay three to five.
  setVariable(clause->getVarSRC(), value.getStaticType(), value.getProperties());
  declare(context_, clause->getVarURI(), clause->getVarName(), clause->getVarSRC());
  return clause;
}

TupleNode* StaticTyper::optimizeWhereTuple(WhereTuple* clause) {
  if (clause->getParent() != nullptr) clause->setParent(optimizeTupleNode(clause->getParent()));
  // A where clause binds nothing and opens no scope, so teardown has no work here beyond passing
  // through to the parents.
  if (tupleSetup_) clause->setExpression(optimize(clause->getExpression()));
  return clause;
}

TupleNode* StaticTyper::optimizeOrderByTuple(OrderByTuple* clause) {
  if (clause->getParent() != nullptr) clause->setParent(optimizeTupleNode(clause->getParent()));
  if (!tupleSetup_) return clause;
  const bool unstable = (clause->getModifiers() & OrderByTuple::UNSTABLE) != 0;
  // The parents were walked before this, so the mode covers just the clause's own expression. Both
  // cases set it explicitly: a stable sort asks for ordered nodes even inside an operand that was
  // switched to unordered, because ties keep their input order.
  AutoNodeSetOrderingReset ordering(context_, unstable ? StaticContext::NODES_UNORDERED : StaticContext::NODES_ORDERED);
  clause->setExpression(optimize(clause->getExpression()));
  return clause;
}

TupleNode* StaticTyper::optimizeCountTuple(CountTuple* clause) {
  if (clause->getParent() != nullptr) clause->setParent(optimizeTupleNode(clause->getParent()));
  // One call serves both walks, opening in set-up and removing in teardown, and must therefore
  // stand before the early return. The parent has been walked by now, so earlier clauses do not
  // see the count variable.
  scopeStep(context_, tupleSetup_);
  if (!tupleSetup_) return clause;
  setVariable(clause->getVarSRC(), oneInteger, 0);
  declare(context_, clause->getVarURI(), clause->getVarName(), clause->getVarSRC());
  return clause;
}

ASTNode* StaticTyper::optimizeTypeswitch(XQTypeswitch* item) {
  item->setExpression(optimize(item->getExpression()));
  // The operand is typed once, and its analysis is shared by reference with each case, the default
  // included. The cases must not alter it.
  const StaticAnalysis& operand = item->getExpression()->getStaticAnalysis();
  for (XQTypeswitch::Case* c : item->getCases()) optimizeCase(operand, c);
  optimizeCase(operand, item->getDefaultCase());
  return item;
}

void StaticTyper::optimizeCase(const StaticAnalysis& operand, XQTypeswitch::Case* c) {
  // A case whose variable is not used needs no scope; its expression is typed directly.
  if (context_ == nullptr || !c->isVariableUsed()) {
    c->setExpression(optimize(c->getExpression()));
    return;
  }
  BlockScope scope(context_, operand);
  // Narrows the scope's own copy, so the next case starts again from the full operand type. An
  // operand of any one item becomes one string in a case for xs:string. The default case has no
  // sequence type and keeps the operand's type. This has to come before the declaration.
  if (c->getSequenceType() != nullptr) scope.variable().getStaticType() &= c->getStaticType();
  scope.declare(c->getURI(), c->getName());
  c->setExpression(optimize(c->getExpression()));
}

void StaticTyper::optimize(XQQuery* query) {
  // Callers must have made the query's context the current one. The check disappears in builds
  // with NDEBUG, and the deferral below would then act on whichever context is set.
  assert(context_ == query->getStaticContext() && "context_ == query->getStaticContext()");
  const AutoDeferTypeMismatches defer(context_, deferTypeMismatches_);
  query->staticTyping(this);
}

XQUserFunction* StaticTyper::optimizeFunctionDef(XQUserFunction* function) {
  function->staticTypingOnce(context_, this);
  return function;
}

// The instance sees the parameters as any items and no focus: an item is
// called far from where it was made. Code made for the item warns of nothing.
ASTNode* StaticTyper::optimizeInlineFunction(XQInlineFunction* item) {
  if (item->getUserFunction() != nullptr) item->getUserFunction()->staticTyping(context_, this);
  if (item->getInstance() == nullptr) return item;
  if (context_ == nullptr) {
    item->setInstance(optimize(item->getInstance()));
    return item;
  }
  // Zero to unlimited items of any kind is the widest assumption, so the typing holds for whatever
  // arguments a later call passes. The scope is opened even when the signature has no parameter
  // list.
  BlockScope parameters(context_, StaticType(StaticType::ITEM_TYPE, 0, StaticType::UNLIMITED));
  if (const VectorOfArgumentSpecs* specs = item->getSignature()->getArgSpecs()) {
    // The parameters can share the scope's single analysis because they are all given the same
    // type.
    for (const ArgumentSpec* spec : *specs) parameters.declare(spec->getURI(), spec->getName());
  }
  // A default StaticType stands for the absent focus; the context item type of the place where the
  // function is written must not reach its body.
  AutoContextItemTypeReset noFocus(context_, StaticType());
  AutoMessageListenerReset silence(context_, nullptr);
  item->setInstance(optimize(item->getInstance()));
  return item;
}

ASTNode* StaticTyper::optimizeFunctionCoercion(XQFunctionCoercion* item) {
  item->setExpression(optimize(item->getExpression()));
  if (item->getFuncConvert() == nullptr) return item;
  if (context_ == nullptr) {
    item->setFuncConvert(optimize(item->getFuncConvert()));
    return item;
  }
  // The conversion expression refers to the function being converted through a variable of fixed
  // name and no namespace. It is declared as exactly one function, and just for the conversion:
  // the source expression was typed before the scope opened.
  BlockScope function(context_, StaticType(StaticType::FUNCTION_TYPE, 1, 1));
  function.declare(nullptr, XQFunctionCoercion::funcVarName);
  AutoMessageListenerReset silence(context_, nullptr);
  item->setFuncConvert(optimize(item->getFuncConvert()));
  return item;
}

namespace {

/// Removes the block scopes a transform's bindings opened, however typing ends.
class BindingScopes {
public:
  explicit BindingScopes(StaticContext* context) : context_(context) {}
  ~BindingScopes() {
    // Removes as many scopes as were opened. If typing the second of three bindings throws,
    // opened_ is 1 and one scope goes. With a null context the count stays 0 and the pointer is
    // not touched.
    for (unsigned int i = 0; i < opened_; ++i) context_->getVariableTypeStore()->removeScope();
  }
  BindingScopes(const BindingScopes&) = delete;
  BindingScopes& operator=(const BindingScopes&) = delete;

  void open(const CopyBinding* binding) {
    if (context_ == nullptr) return;
    context_->getVariableTypeStore()->addLogicalBlockScope();
    // Counted right after opening and before declaring, so a declaration that throws still has its
    // scope removed.
    ++opened_;
    declare(context_, binding->getURI(), binding->getName(), binding->getVarSRC());
  }

private:
  StaticContext* context_;
  unsigned int opened_ = 0;
};

}  // namespace

ASTNode* StaticTyper::optimizeUTransform(UTransform* item) {
  BindingScopes scopes(context_);
  if (VectorOfCopyBinding* bindings = item->getBindings()) {
    for (CopyBinding* binding : *bindings) {
      // Each binding is typed before its own scope opens but with the earlier ones in place. In
      // `copy $a := X, $b := $a/y` the second expression sees $a, and the modify and return
      // expressions see both, as `scopes` lasts until the function ends.
      binding->setExpression(optimize(binding->getExpression()));
      const StaticAnalysis& value = binding->getExpression()->getStaticAnalysis();
      setVariable(binding->getVarSRC(), value.getStaticType(), value.getProperties());
      scopes.open(binding);
    }
  }
  item->setModifyExpr(optimize(item->getModifyExpr()));
  item->setReturnExpr(optimize(item->getReturnExpr()));
  return item;
}

// XSLT instructions.

ASTNode* StaticTyper::optimizeMap(XQMap* item) {
  item->setLeft(optimize(item->getLeft()));
  // The variable stands for one item of the left side, and is set even when unnamed, since the
  // context item type below is read from it.
  setVariable(item->getVarSRC(), oneItemOf(item->getLeft()), allNodeOrderProperties);
  AutoContextItemTypeReset saved(context_);
  if (context_ == nullptr) {
    item->setRight(optimize(item->getRight()));
    return item;
  }
  // An unnamed map passes each item as the context item. A named one binds it to a variable and
  // leaves the outer context item type in force for the right side.
  if (item->getName() == nullptr) {
    context_->setContextItemType(item->getVarSRC().getStaticType());
    item->setRight(optimize(item->getRight()));
    return item;
  }
  BlockScope scope(context_, item->getVarSRC());
  scope.declare(item->getURI(), item->getName());
  item->setRight(optimize(item->getRight()));
  return item;
}

ASTNode* StaticTyper::optimizeJoinIndex(XQJoinIndex* item) {
  item->setBuild(optimize(item->getBuild()));
  // The key is typed against a single item of the build side, not the whole sequence, so the build
  // side has to be typed first.
  setVariable(item->getVarSRC(), oneItemOf(item->getBuild()), allNodeOrderProperties);
  if (context_ == nullptr) {
    item->setKey(optimize(item->getKey()));
    return item;
  }
  BlockScope scope(context_, item->getVarSRC());
  scope.declare(item->getVarURI(), item->getVarName());
  item->setKey(optimize(item->getKey()));
  return item;
}

ASTNode* StaticTyper::optimizeAnalyzeString(XQAnalyzeString* item) {
  item->setExpression(optimize(item->getExpression()));
  item->setRegex(optimize(item->getRegex()));
  if (item->getFlags() != nullptr) item->setFlags(optimize(item->getFlags()));
  AutoContextItemTypeReset saved(context_);
  // Set after the input, regex and flags are typed, as those still use the outer focus. Both
  // branches see one string as context item, a matching or a non-matching piece of the input.
  if (context_ != nullptr) context_->setContextItemType(StaticType(StaticType::STRING_TYPE, 1, 1));
  item->setMatch(optimize(item->getMatch()));
  item->setNonMatch(optimize(item->getNonMatch()));
  return item;
}
