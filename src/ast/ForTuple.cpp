// The for clause: names, the positional-variable check, tuple estimates,
// teardown of unread variables, and its lazy tuple stream.
#include <vantor/ast/ForTuple.hpp>

#include "TupleSupport.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/context/AutoVariableStoreReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/InterruptCounter.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/Result.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cstdint>
#include <utility>

// Runs a for clause as a nested loop: for each tuple of the parent stream it evaluates the
// clause's expression and yields one tuple per item. Resolution settles names and refuses a
// positional variable that equals the iteration variable, typing multiplies the parent's estimate
// by the expression's, and teardown clears the names that are not read. ForTupleResult takes those
// names from the clause at run time, so a cleared name is no longer bound and a cleared position
// is no longer built. Look-ups that match neither variable go on to the parent stream.
XERCES_CPP_NAMESPACE_USE

namespace {

bool named(const XMLCh* boundURI, const XMLCh* boundName, const XMLCh* uri, const XMLCh* name) {
  // A null bound name matches nothing, which covers both a clause without a positional variable
  // and a variable cleared by teardown.
  return boundName != nullptr && XMLString::equals(boundName, name) && XMLString::equals(boundURI, uri);
}

class ForTupleResult : public TupleResult {
public:
  ForTupleResult(const ForTuple* clause, const TupleResult::Ptr& parent, const DynamicContext* context)
    : TupleResult(clause), clause_(clause), parent_(parent), interrupt_(context) {}

  Result getVar(const XMLCh* namespaceURI, const XMLCh* name) const override {
    if (named(clause_->getVarURI(), clause_->getVarName(), namespaceURI, name)) return Result(item_);
    if (named(clause_->getPosURI(), clause_->getPosName(), namespaceURI, name)) return Result(position_);
    return parent_->getVar(namespaceURI, name);
  }

  bool getSingleItem(const XMLCh* namespaceURI, const XMLCh* name, Item::Ptr& item) const override {
    if (named(clause_->getVarURI(), clause_->getVarName(), namespaceURI, name)) {
      item = item_;
      return true;
    }
    if (named(clause_->getPosURI(), clause_->getPosName(), namespaceURI, name)) {
      item = position_;
      return true;
    }
    return parent_->getSingleItem(namespaceURI, name, item);
  }

  void getInScopeVariables(VariableNames& variables) const override {
    if (clause_->getVarName() != nullptr) variables.emplace_back(clause_->getVarURI(), clause_->getVarName());
    if (clause_->getPosName() != nullptr) variables.emplace_back(clause_->getPosURI(), clause_->getPosName());
    parent_->getInScopeVariables(variables);
  }

  bool next(DynamicContext* context) override {
    // The loop relies on an empty Result yielding no item: that is what sends the first call on to
    // the parent. Parent tuples whose sequences are (a, b), () and (c) give three tuples, the
    // empty one costing just another turn.
    for (;;) {
      interrupt_.step();
      if (nextItem(context)) return true;
      context->testInterrupt();
      if (!parent_->next(context)) return false;
      // The expression is evaluated against the parent's tuple and not this one, since the
      // clause's own variables are not in scope there.
      AutoVariableStoreReset store(context, parent_.get());
      binding_ = clause_->getExpression()->createResult(context, 0);
      // Positions start again for each parent tuple, so its first item gets 1.
      counter_ = 0;
    }
  }

private:
  bool nextItem(DynamicContext* context) {
    // Results are lazy, so the expression may read variables while an item is being pulled. The
    // parent's tuple therefore has to be the variable store here too, not only when the result is
    // created.
    AutoVariableStoreReset store(context, parent_.get());
    Item::Ptr item = binding_->next(context);
    if (item.isNull()) {
      // The drained result is dropped before the parent moves on to its next tuple.
      binding_ = Result();
      return false;
    }
    item_ = std::move(item);
    ++counter_;
    // The position item is built only when the name survived teardown; the plain counter runs
    // either way.
    if (clause_->getPosName() != nullptr) position_ = tuple_support::integerItem(counter_, context);
    return true;
  }

  const ForTuple* clause_;
  TupleResult::Ptr parent_;
  Result binding_;
  Item::Ptr item_;
  Item::Ptr position_;
  std::uint64_t counter_ = 0;
  InterruptCounter interrupt_;
};

}  // namespace

// Names arrive here as unresolved QNames, and an empty positional QName is stored as null, the
// mark for no positional variable.
ForTuple::ForTuple(TupleNode* parent, const XMLCh* varQName, const XMLCh* posQName, ASTNode* expression,
                   XPath2MemoryManager* mm)
  : TupleNode(FOR, parent, mm),
    varQName_(mm->getPooledString(varQName)),
    varURI_(nullptr),
    varName_(nullptr),
    posQName_(posQName != nullptr && *posQName != 0 ? mm->getPooledString(posQName) : nullptr),
    posURI_(nullptr),
    posName_(nullptr),
    varSRC_(mm),
    posSRC_(mm),
    expr_(expression) {}

// Names arrive here already resolved, so both QNames stay null. The positional URI is kept only
// when there is a positional name to go with it.
ForTuple::ForTuple(TupleNode* parent, const XMLCh* varURI, const XMLCh* varName, const XMLCh* posURI,
                   const XMLCh* posName, ASTNode* expression, XPath2MemoryManager* mm)
  : TupleNode(FOR, parent, mm),
    varQName_(nullptr),
    varURI_(mm->getPooledString(varURI)),
    varName_(mm->getPooledString(varName)),
    posQName_(nullptr),
    posURI_(posName != nullptr ? mm->getPooledString(posURI) : nullptr),
    posName_(mm->getPooledString(posName)),
    varSRC_(mm),
    posSRC_(mm),
    expr_(expression) {}

ForTuple::~ForTuple() = default;

void ForTuple::releaseClause() {
  // The clause owns its expression and releases it along with itself.
  if (expr_ != nullptr) expr_->release();
  varSRC_.release();
  posSRC_.release();
  TupleNode::releaseClause();
}

TupleNode* ForTuple::staticResolution(StaticContext* context) {
  setParent(getParent()->staticResolution(context));
  tuple_support::resolveName(context, varQName_, varURI_, varName_, this);
  tuple_support::resolveName(context, posQName_, posURI_, posName_, this);
  if (posQName_ != nullptr && XMLString::equals(posName_, varName_) && XMLString::equals(posURI_, varURI_)) {
    XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
    reason.set(u"The positional variable with name {");
    reason.append(posURI_);
    reason.append(u'}');
    reason.append(posName_);
    reason.append(u" conflicts with the iteration variable [err:XQST0089]");
    VANTOR_RAISE(StaticErrorException, u"ForTuple::staticResolution", reason.getRawBuffer(), this);
  }
  // The expression is resolved last, so a clash between the two variables is reported ahead of an
  // error inside the expression.
  expr_ = expr_->staticResolution(context);
  return this;
}

TupleNode* ForTuple::staticTypingImpl(StaticContext*) {
  tuple_support::refuseUpdating(
      expr_, u"ForTuple::staticTypingSetup",
      u"It is a static error for the for expression of a FLWOR expression to be an updating expression [err:XUST0001]",
      this);
  // Each parent tuple is repeated once per item, so 2 to 3 parent tuples with 0 to 4 items each
  // give between 0 and 12 tuples.
  unsigned int min = getParent()->getMin();
  unsigned int max = getParent()->getMax();
  const StaticType& type = expr_->getStaticAnalysis().getStaticType();
  tuple_support::multiplyEstimate(min, max, type.getMin(), type.getMax());
  setEstimate(min, max);
  return this;
}

TupleNode* ForTuple::staticTypingTeardown(StaticContext* context, StaticAnalysis& used) {
  if (varName_ != nullptr && !used.removeVariable(varURI_, varName_)) varQName_ = varURI_ = varName_ = nullptr;
  if (posName_ != nullptr && !used.removeVariable(posURI_, posName_)) posQName_ = posURI_ = posName_ = nullptr;
  // The expression's own uses are added only after the clause's variables have been removed. In
  // "for $x in $x" the second $x is an outer variable; in the other order its use would be removed
  // too, and the outer binding could be dropped.
  used.add(expr_->getStaticAnalysis());
  setParent(getParent()->staticTypingTeardown(context, used));

  const StaticType& type = expr_->getStaticAnalysis().getStaticType();
  // An unread clause still decides how many tuples there are: an empty sequence removes the parent
  // tuple and three items triple it. Only a count of exactly one lets the clause go.
  if (varName_ != nullptr || posName_ != nullptr || type.getMin() != 1 || type.getMax() != 1) return this;
  // One item and nothing bound: the clause repeats each parent tuple once.
  TupleNode* parent = getParent();
  // The parent is returned in this clause's place, so it is detached before the clause is
  // released.
  setParent(nullptr);
  release();
  return parent;
}

TupleResult::Ptr ForTuple::createResult(DynamicContext* context) const {
  return TupleResult::Ptr(new ForTupleResult(this, getParent()->createResult(context), context));
}
