// The let clause: names, hoisting out of for loops, and its tuple stream,
// whose value is buffered once per tuple for every reader.
#include <vantor/ast/LetTuple.hpp>

#include "TupleSupport.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/context/AutoVariableStoreReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultBuffer.hpp>

#include <xercesc/util/XMLString.hpp>

// Each pull of the tuple stream advances the parent by one tuple, then binds the let expression's
// value for it, so the clause yields exactly as many tuples as its parent. A look-up tries this
// clause's variable before the parent's, so this binding hides an earlier one of the same name.
// Names must be resolved before typing or running, since both work with the resolved URI and local
// name.
XERCES_CPP_NAMESPACE_USE

namespace {

class LetTupleResult : public TupleResult {
public:
  LetTupleResult(const LetTuple* clause, const TupleResult::Ptr& parent)
    : TupleResult(clause), clause_(clause), parent_(parent), value_(Result()) {}

  Result getVar(const XMLCh* namespaceURI, const XMLCh* name) const override {
    if (XMLString::equals(clause_->getVarName(), name) && XMLString::equals(clause_->getVarURI(), namespaceURI))
      return value_.createResult();
    return parent_->getVar(namespaceURI, name);
  }

  bool getSingleItem(const XMLCh* namespaceURI, const XMLCh* name, Item::Ptr& item) const override {
    // False sends the caller to getVar for the buffered value. Asking the parent instead could
    // return an outer variable of the same name.
    if (XMLString::equals(clause_->getVarName(), name) && XMLString::equals(clause_->getVarURI(), namespaceURI))
      return false;
    return parent_->getSingleItem(namespaceURI, name, item);
  }

  void getInScopeVariables(VariableNames& variables) const override {
    variables.emplace_back(clause_->getVarURI(), clause_->getVarName());
    parent_->getInScopeVariables(variables);
  }

  bool next(DynamicContext* context) override {
    context->testInterrupt();
    if (!parent_->next(context)) return false;
    // The expression is evaluated against the parent's variables, so in "let $x := $x + 1" the
    // inner $x is the earlier binding. The parent must already stand on its new tuple.
    AutoVariableStoreReset store(context, parent_.get());
    value_ = ResultBuffer(clause_->getExpression()->createResult(context, 0), ResultBufferImpl::UNLIMITED_COUNT);
    return true;
  }

private:
  const LetTuple* clause_;
  TupleResult::Ptr parent_;
  // Handing out readers changes no value, only the buffer behind it.
  mutable ResultBuffer value_;
};

}  // namespace

// A null varName_ marks the name as unresolved until staticResolution fills it in.
LetTuple::LetTuple(TupleNode* parent, const XMLCh* varQName, ASTNode* expression, XPath2MemoryManager* mm)
  : TupleNode(LET, parent, mm),
    varQName_(mm->getPooledString(varQName)),
    varURI_(nullptr),
    varName_(nullptr),
    varSRC_(mm),
    expr_(expression) {}

// With URI and local name already given, staticResolution skips the name look-up, and varQName_
// stays null.
LetTuple::LetTuple(TupleNode* parent, const XMLCh* varURI, const XMLCh* varName, ASTNode* expression,
                   XPath2MemoryManager* mm)
  : TupleNode(LET, parent, mm),
    varQName_(nullptr),
    varURI_(mm->getPooledString(varURI)),
    varName_(mm->getPooledString(varName)),
    varSRC_(mm),
    expr_(expression) {}

LetTuple::~LetTuple() = default;

void LetTuple::releaseClause() {
  if (expr_ != nullptr) expr_->release();
  varSRC_.release();
  TupleNode::releaseClause();
}

TupleNode* LetTuple::staticResolution(StaticContext* context) {
  setParent(getParent()->staticResolution(context));
  if (varName_ == nullptr) tuple_support::resolveName(context, varQName_, varURI_, varName_, this);
  expr_ = expr_->staticResolution(context);
  return this;
}

TupleNode* LetTuple::staticTypingImpl(StaticContext* context) {
  tuple_support::refuseUpdating(
      expr_, u"LetTuple::staticTypingSetup",
      u"It is a static error for the let expression of a FLWOR expression to be an updating expression [err:XUST0001]",
      this);
  const StaticAnalysis& analysis = expr_->getStaticAnalysis();
  // A constructor must build new nodes for every tuple.
  if (!analysis.isCreative() && canPushLetBack(getParent(), analysis, varURI_, varName_)) return pushBack(context);
  // A let neither adds nor drops tuples, so the parent's estimate holds unchanged.
  takeParentEstimate();
  return this;
}

TupleNode* LetTuple::staticTypingTeardown(StaticContext* context, StaticAnalysis& used) {
  // Removal must come before the expression's own uses are added: for "let $x := $x + 1" the
  // reverse order would drop the outer $x, and the clauses above would not learn that it is
  // needed.
  used.removeVariable(varURI_, varName_);
  used.add(expr_->getStaticAnalysis());
  setParent(getParent()->staticTypingTeardown(context, used));
  return this;
}

TupleResult::Ptr LetTuple::createResult(DynamicContext* context) const {
  return TupleResult::Ptr(new LetTupleResult(this, getParent()->createResult(context)));
}
