// The some and every expressions: the satisfies expression as an effective
// boolean value, tested tuple by tuple until one decides.
#include <vantor/ast/XQQuantified.hpp>

#include <vantor/ast/TupleNode.hpp>
#include <vantor/ast/XQEffectiveBooleanValue.hpp>
#include <vantor/context/AutoVariableStoreReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>

// Evaluates "some" and "every" by pulling tuples from the clause chain and testing the satisfies
// expression against each until the answer is known. Resolution wraps that expression in an
// effective boolean value, so evaluation can ask it for a boolean directly.
XQQuantified::XQQuantified(Type type, TupleNode* lastClause, ASTNode* satisfies, XPath2MemoryManager* mm)
  : ASTNodeImpl(QUANTIFIED, mm), type_(type), parent_(lastClause), expr_(satisfies) {}

XQQuantified::~XQQuantified() = default;

ASTNode* XQQuantified::staticResolution(StaticContext* context) {
  parent_ = parent_->staticResolution(context);
  ASTNode* wrapper = new (getMemoryManager()) XQEffectiveBooleanValue(expr_, getMemoryManager());
  wrapper->setLocationInfo(this);
  expr_ = wrapper->staticResolution(context);
  return this;
}

ASTNode* XQQuantified::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clear();
  staticAnalysis_.add(expr_->getStaticAnalysis());
  staticAnalysis_.getStaticType() = StaticType(StaticType::BOOLEAN_TYPE, 1, 1);
  // The clauses are given the analysis gathered above, so the satisfies expression must be added
  // before this call.
  parent_ = parent_->staticTypingTeardown(context, staticAnalysis_);
  return this;
}

Result XQQuantified::createResult(DynamicContext* context, int) const {
  return Result(context->getItemFactory()->createBoolean(boolResult(context), context));
}

BoolResult XQQuantified::boolResult(DynamicContext* context) const {
  const VariableStore* callers = context->getVariableStore();
  AutoVariableStoreReset restore(context);
  const TupleResult::Ptr tuples = parent_->createResult(context);
  while (tuples->next(context)) {
    context->setVariableStore(tuples.get());
    const bool satisfied = expr_->boolResult(context) == BoolResult::True;
    // The next tuple is pulled under the caller's variables, not those of the tuple just tested.
    context->setVariableStore(callers);
    // "some" stops at the first true and "every" at the first false.
    if (satisfied == (type_ == SOME)) return satisfied ? BoolResult::True : BoolResult::False;
  }
  // No tuple decided. Over an empty stream "some" is therefore false and "every" true.
  return type_ == SOME ? BoolResult::False : BoolResult::True;
}
