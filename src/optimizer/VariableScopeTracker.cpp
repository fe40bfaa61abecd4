// Scope and capture tracking for the variable walkers.
#include <vantor/optimizer/VariableScopeTracker.hpp>

#include <vantor/ast/CountTuple.hpp>
#include <vantor/ast/ForTuple.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/XQFunctionCoercion.hpp>
#include <vantor/ast/XQInlineFunction.hpp>
#include <vantor/ast/XQNav.hpp>
#include <vantor/ast/XQPredicate.hpp>
#include <vantor/ast/XQQuantified.hpp>
#include <vantor/ast/XQReturn.hpp>
#include <vantor/ast/XQTypeswitch.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/update/UTransform.hpp>

#include <xercesc/util/XMLString.hpp>

// Follows, during a tree walk, whether the tracked variable or focus still means what it meant at
// the start (inScope_), and whether a binding on the way would capture something that the
// expression behind valueAnalysis_ uses (safe_). Visits that open a scope take a Saved copy of the
// state, walk the parts outside the new binding, call bindingCheck or focusCheck, and then walk
// the parts inside it. The order of these steps is what models the scoping, so moving a check
// changes which subtrees count as shadowed.
XERCES_CPP_NAMESPACE_USE

VariableScopeTracker::VariableScopeTracker() : ASTVisitor(nullptr) {}

VariableScopeTracker::~VariableScopeTracker() = default;

bool VariableScopeTracker::isTracked(const XMLCh* uri, const XMLCh* name) const {
  // A null name_ means that no variable is tracked; focusCheck then treats the focus as the thing
  // tracked. XMLString::equals takes a null and an empty URI as equal, so both forms of "no
  // namespace" match.
  return name_ != nullptr && name != nullptr && XMLString::equals(name, name_) && XMLString::equals(uri, uri_);
}

void VariableScopeTracker::bindingCheck(const XMLCh* uri, const XMLCh* name) {
  // Optional bindings arrive here with a null name, such as a for clause without a positional
  // variable.
  if (name == nullptr) return;
  // Capture and shadowing are independent: with $x tracked and a value that uses $y, entering a
  // binding of $y clears safe_ but leaves inScope_ alone.
  if (valueAnalysis_ != nullptr && valueAnalysis_->isVariableUsed(uri, name)) safe_ = false;
  if (isTracked(uri, name)) inScope_ = false;
}

void VariableScopeTracker::focusCheck() {
  if (valueAnalysis_ != nullptr && valueAnalysis_->areContextFlagsUsed()) safe_ = false;
  if (name_ == nullptr) inScope_ = false;
}

ASTNode* VariableScopeTracker::optimizeUnknown(ASTNode* node) {
  return node;
}

void VariableScopeTracker::bindParameters(const FunctionSignature* signature) {
  if (signature == nullptr) return;
  if (const VectorOfArgumentSpecs* params = signature->getArgSpecs())
    for (const ArgumentSpec* param : *params) bindingCheck(param->getURI(), param->getName());
}

XQUserFunction* VariableScopeTracker::optimizeFunctionDef(XQUserFunction* function) {
  // A function without a body has nothing to walk, so its parameters are not checked either.
  if (function->getFunctionBody() == nullptr) return function;
  Saved saved(*this);
  bindParameters(function->getSignature());
  function->setFunctionBody(optimize(function->getFunctionBody()));
  return function;
}

ASTNode* VariableScopeTracker::optimizeInlineFunction(XQInlineFunction* item) {
  if (item->getUserFunction() != nullptr) item->setUserFunction(optimizeFunctionDef(item->getUserFunction()));
  if (item->getInstance() == nullptr) return item;
  // The definition and the instance are separate trees, so the parameters are bound anew for the
  // instance.
  Saved saved(*this);
  bindParameters(item->getSignature());
  item->setInstance(optimize(item->getInstance()));
  return item;
}

ASTNode* VariableScopeTracker::optimizeFunctionCoercion(XQFunctionCoercion* item) {
  // The coerced expression lies outside the scope of funcVarName, which is bound for the
  // conversion alone, so it is walked first.
  item->setExpression(optimize(item->getExpression()));
  if (item->getFuncConvert() == nullptr) return item;
  Saved saved(*this);
  bindingCheck(nullptr, XQFunctionCoercion::funcVarName);
  item->setFuncConvert(optimize(item->getFuncConvert()));
  return item;
}

ASTNode* VariableScopeTracker::optimizeNav(XQNav* item) {
  Saved saved(*this);
  for (XQNav::StepInfo& step : item->getSteps()) {
    step.step = optimize(step.step);
    // Runs after the step, because a step's own focus comes from what precedes it: in a/b/c, a is
    // walked under the outer focus, b and c under a changed one.
    focusCheck();
  }
  return item;
}

ASTNode* VariableScopeTracker::optimizeReturn(XQReturn* item) {
  // The for and count clauses below change the state without saving it, so that later clauses and
  // the return expression see their variables; this copy marks where that scope begins.
  Saved saved(*this);
  return ASTVisitor::optimizeReturn(item);
}

ASTNode* VariableScopeTracker::optimizeQuantified(XQQuantified* item) {
  Saved saved(*this);
  return ASTVisitor::optimizeQuantified(item);
}

ASTNode* VariableScopeTracker::optimizeTypeswitch(XQTypeswitch* item) {
  // The operand is outside every case variable's scope, so it is walked before the state is saved.
  if (item->getExpression() != nullptr) item->setExpression(optimize(item->getExpression()));
  Saved saved(*this);
  auto walkCase = [this, &saved](XQTypeswitch::Case* c) {
    if (c == nullptr || c->getExpression() == nullptr) return;
    // Cases are siblings: without this, a variable bound in one case would still shadow in the
    // next.
    saved.restore();
    if (c->isVariableUsed()) bindingCheck(c->getURI(), c->getName());
    c->setExpression(optimize(c->getExpression()));
  };
  for (XQTypeswitch::Case* c : item->getCases()) walkCase(c);
  walkCase(item->getDefaultCase());
  return item;
}

ASTNode* VariableScopeTracker::optimizeUTransform(UTransform* item) {
  Saved saved(*this);
  if (VectorOfCopyBinding* bindings = item->getBindings()) {
    for (CopyBinding* binding : *bindings) {
      binding->setExpression(optimize(binding->getExpression()));
      // Checked after its own expression but before the next: in copy $a := E1, $b := E2, E1 sees
      // neither variable, E2 sees $a, and the modify and return expressions see both.
      bindingCheck(binding->getURI(), binding->getName());
    }
  }
  item->setModifyExpr(optimize(item->getModifyExpr()));
  item->setReturnExpr(optimize(item->getReturnExpr()));
  return item;
}

ASTNode* VariableScopeTracker::optimizePredicate(XQPredicate* item) {
  item->setExpression(optimize(item->getExpression()));
  Saved saved(*this);
  // Only the predicate gets the new focus; the filtered expression was walked under the outer one.
  focusCheck();
  item->setPredicate(optimize(item->getPredicate()));
  return item;
}

TupleNode* VariableScopeTracker::optimizeForTuple(ForTuple* clause) {
  // The base visit comes first, so in for $x in E a use of $x within E still means the outer
  // variable.
  ASTVisitor::optimizeForTuple(clause);
  bindingCheck(clause->getVarURI(), clause->getVarName());
  bindingCheck(clause->getPosURI(), clause->getPosName());
  return clause;
}

TupleNode* VariableScopeTracker::optimizeCountTuple(CountTuple* clause) {
  ASTVisitor::optimizeCountTuple(clause);
  bindingCheck(clause->getVarURI(), clause->getVarName());
  return clause;
}
