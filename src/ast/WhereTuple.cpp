// The where clause: its condition as an effective boolean value, the split
// of an and-condition into one clause per operand, and its tuple stream.
#include <vantor/ast/WhereTuple.hpp>

#include "TupleSupport.hpp"

#include <vantor/ast/XQEffectiveBooleanValue.hpp>
#include <vantor/context/AutoVariableStoreReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/operators/And.hpp>
#include <vantor/operators/GeneralComp.hpp>
#include <vantor/optimizer/SideEffectFinder.hpp>
#include <vantor/runtime/Result.hpp>

namespace {

// Keeps the tuples of the parent clause for which a condition holds. Resolution wraps the
// condition as a boolean value unless it is an and; typing then splits an and into a chain of
// clauses, or notes which comparison operands are steady and tries to move the clause before its
// parent. createResult() uses those notes to choose between evaluating the whole condition for
// each tuple and a comparison that can reuse work on one operand. Typing must therefore come after
// resolution and before createResult().
bool isAnd(const ASTNode* condition) {
  const XQOperator* op = astCastIf<XQOperator>(condition);
  return op != nullptr && op->getOperatorName() == And::name;
}

class WhereTupleResult : public TupleResult {
public:
  /// With a `comparison`, the condition is that comparison, with operand
  /// `invariant` the same for every tuple.
  WhereTupleResult(const WhereTuple* clause, const TupleResult::Ptr& parent, const GeneralComp* comparison = nullptr,
                   unsigned int invariant = 2)
    : TupleResult(clause), clause_(clause), parent_(parent), comparison_(comparison), invariant_(invariant) {}

  Result getVar(const XMLCh* namespaceURI, const XMLCh* name) const override {
    return parent_->getVar(namespaceURI, name);
  }

  void getInScopeVariables(VariableNames& variables) const override { parent_->getInScopeVariables(variables); }

  bool next(DynamicContext* context) override {
    // Tuples that fail are dropped inside this loop, so the interrupt test lets a long run of
    // rejected tuples be stopped.
    for (;;) {
      if (!parent_->next(context)) return false;
      context->testInterrupt();
      // The condition has to read the variables of the tuple just pulled, so the parent serves as
      // variable store for this pass of the loop.
      AutoVariableStoreReset store(context, parent_.get());
      const BoolResult passes = comparison_ != nullptr ? comparison_->boolResult(context, invariant_, invariantKeys_)
                                                       : clause_->getExpression()->boolResult(context);
      if (passes == BoolResult::True) return true;
    }
  }

private:
  const WhereTuple* clause_;
  TupleResult::Ptr parent_;
  const GeneralComp* comparison_;
  unsigned int invariant_;
  // Lives as long as the stream, so what the comparison keeps here for one tuple is at hand for
  // the next. Each createResult() starts with a fresh one.
  GeneralComp::OperandCache invariantKeys_;
};

// The general comparison a condition is, under its effective boolean value.
const GeneralComp* comparisonOf(const ASTNode* condition) {
  // staticResolution() puts this wrapper around a plain comparison, so without looking through it
  // no condition such as $x = 5 would be recognised.
  if (const XQEffectiveBooleanValue* value = astCastIf<XQEffectiveBooleanValue>(condition))
    condition = value->getExpression();
  const XQOperator* op = astCastIf<XQOperator>(condition);
  if (op == nullptr || op->getOperatorName() != GeneralComp::name || op->getNumArgs() != 2) return nullptr;
  return static_cast<const GeneralComp*>(op);
}

}  // namespace

WhereTuple::WhereTuple(TupleNode* parent, ASTNode* condition, XPath2MemoryManager* mm)
  : TupleNode(WHERE, parent, mm), expr_(condition) {}

WhereTuple::~WhereTuple() = default;

void WhereTuple::releaseClause() {
  if (expr_ != nullptr) expr_->release();
  TupleNode::releaseClause();
}

TupleNode* WhereTuple::staticResolution(StaticContext* context) {
  setParent(getParent()->staticResolution(context));
  // An and stays unwrapped so that typing can still recognise it and split it.
  if (!isAnd(expr_)) {
    ASTNode* wrapper = new (getMemoryManager()) XQEffectiveBooleanValue(expr_, getMemoryManager());
    wrapper->setLocationInfo(this);
    expr_ = wrapper;
  }
  expr_ = expr_->staticResolution(context);
  return this;
}

TupleNode* WhereTuple::staticTypingImpl(StaticContext* context) {
  tuple_support::refuseUpdating(expr_, u"WhereTuple::staticTypingSetup",
                                u"It is a static error for the where expression of a FLWOR expression to be an "
                                u"updating expression [err:XUST0001]",
                                this);
  // split() releases this clause, so nothing here may touch the object after it returns.
  if (isAnd(expr_)) return split(context);
  findSteadyOperands();
  // pushBack() types this clause again under its new parent, so it can move several steps, and
  // returns the former parent as the new head of the chain.
  if (canPushWhereBack(getParent(), expr_->getStaticAnalysis())) return pushBack(context);
  // Every tuple may fail but none is added: a parent of 3..10 gives 0..10.
  setEstimate(0, getParent()->getMax());
  return this;
}

TupleNode* WhereTuple::split(StaticContext* context) {
  XQOperator* conjunction = astCast<XQOperator>(expr_);
  TupleNode* chain = getParent();
  // For "a and b", the clause for a goes on the parent and the clause for b on top of that, so a
  // filters first. Typing each clause at once lets it split or move in turn, which is why chain
  // takes the returned head.
  for (ASTNode* operand : conjunction->getArguments()) {
    WhereTuple* clause = new (getMemoryManager()) WhereTuple(chain, operand, getMemoryManager());
    clause->setLocationInfo(this);
    chain = clause->staticTypingImpl(context);
  }
  // The operands now belong to the new clauses: the conjunction and this
  // clause go without them.
  while (conjunction->getNumArgs() != 0) conjunction->removeArgument(conjunction->getNumArgs() - 1);
  conjunction->release();
  expr_ = nullptr;
  // release() walks up the parents, so without this cut it would free the clauses that now make up
  // chain. The null expr_ likewise keeps releaseClause() from releasing the conjunction a second
  // time.
  setParent(nullptr);
  release();
  return chain;
}

TupleNode* WhereTuple::staticTypingTeardown(StaticContext* context, StaticAnalysis& used) {
  // Added before the parent is visited, so that the clauses further up see what this condition
  // reads.
  used.add(expr_->getStaticAnalysis());
  setParent(getParent()->staticTypingTeardown(context, used));
  return this;
}

void WhereTuple::findSteadyOperands() {
  comparison_ = comparisonOf(expr_);
  for (unsigned int i = 0; i < 2; ++i) {
    steady_[i] = nullptr;
    if (comparison_ == nullptr) continue;
    ASTNode* operand = comparison_->getArguments()[i];
    const StaticAnalysis& analysis = operand->getStaticAnalysis();
    // Whether the operand reads a variable of the chain is left to createResult(), because clauses
    // may still move after this point.
    if (!analysis.areContextFlagsUsed() && !analysis.isNoFoldingForced() &&
        !SideEffectFinder::hasSideEffects(operand))
      steady_[i] = operand;
  }
}

TupleResult::Ptr WhereTuple::createResult(DynamicContext* context) const {
  TupleResult::Ptr parent = getParent()->createResult(context);
  // Passes after typing may have changed the condition: only the operands
  // looked at then, still in place, count.
  if (comparison_ != nullptr && comparisonOf(expr_) == comparison_) {
    // The right operand is tried first, then the left. With $x = $key and $key bound outside the
    // chain, operand 1 is taken at once; if both operands qualify, only the right one is treated
    // as invariant.
    for (unsigned int i = 2; i-- > 0;) {
      const ASTNode* operand = comparison_->getArguments()[i];
      if (steady_[i] == operand && readsNoClauseVariable(getParent(), operand->getStaticAnalysis()))
        return TupleResult::Ptr(new WhereTupleResult(this, parent, comparison_, i));
    }
  }
  return TupleResult::Ptr(new WhereTupleResult(this, parent));
}
