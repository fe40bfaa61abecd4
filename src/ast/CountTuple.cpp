// The count clause: names, moving before lets, teardown when unread, and
// its tuple stream.
#include <vantor/ast/CountTuple.hpp>

#include "TupleSupport.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/Result.hpp>

#include <xercesc/util/XMLString.hpp>

#include <cstdint>

// Numbers the tuples of the parent stream and binds each number to the clause's variable. Static
// resolution settles the parent chain and then the clause's own name, typing hands the clause to
// pushBack or takes over the parent's estimate, and teardown drops a variable that is not read,
// together with the clause. At run time createResult wraps the parent's stream in a
// CountTupleResult: next pulls one parent tuple and numbers it, and look-ups that do not name the
// count variable go on to the parent.
XERCES_CPP_NAMESPACE_USE

namespace {

class CountTupleResult : public TupleResult {
public:
  CountTupleResult(const CountTuple* clause, const TupleResult::Ptr& parent)
    : TupleResult(clause), clause_(clause), parent_(parent) {}

  Result getVar(const XMLCh* namespaceURI, const XMLCh* name) const override {
    // The clause's own binding is tried before the parent, so it hides an outer variable with the
    // same expanded name. With a null name, each look-up goes to the parent.
    if (clause_->getVarName() != nullptr && XMLString::equals(clause_->getVarName(), name) &&
        XMLString::equals(clause_->getVarURI(), namespaceURI))
      return Result(count_);
    return parent_->getVar(namespaceURI, name);
  }

  bool getSingleItem(const XMLCh* namespaceURI, const XMLCh* name, Item::Ptr& item) const override {
    if (clause_->getVarName() != nullptr && XMLString::equals(clause_->getVarName(), name) &&
        XMLString::equals(clause_->getVarURI(), namespaceURI)) {
      item = count_;
      return true;
    }
    return parent_->getSingleItem(namespaceURI, name, item);
  }

  void getInScopeVariables(VariableNames& variables) const override {
    if (clause_->getVarName() != nullptr) variables.emplace_back(clause_->getVarURI(), clause_->getVarName());
    parent_->getInScopeVariables(variables);
  }

  bool next(DynamicContext* context) override {
    context->testInterrupt();
    // The counter moves only once the parent has delivered a tuple: three parent tuples get 1, 2
    // and 3, and the end of the stream uses up no number.
    if (!parent_->next(context)) return false;
    count_ = tuple_support::integerItem(++counter_, context);
    return true;
  }

private:
  const CountTuple* clause_;
  TupleResult::Ptr parent_;
  Item::Ptr count_;
  std::uint64_t counter_ = 0;
};

}  // namespace

CountTuple::CountTuple(TupleNode* parent, const XMLCh* varQName, XPath2MemoryManager* mm)
  : TupleNode(COUNT, parent, mm),
    varQName_(mm->getPooledString(varQName)),
    varURI_(nullptr),
    varName_(nullptr),
    varSRC_(mm) {}

CountTuple::CountTuple(TupleNode* parent, const XMLCh* varURI, const XMLCh* varName, XPath2MemoryManager* mm)
  : TupleNode(COUNT, parent, mm),
    varQName_(nullptr),
    varURI_(mm->getPooledString(varURI)),
    varName_(mm->getPooledString(varName)),
    varSRC_(mm) {}

CountTuple::~CountTuple() = default;

void CountTuple::releaseClause() {
  varSRC_.release();
  TupleNode::releaseClause();
}

TupleNode* CountTuple::staticResolution(StaticContext* context) {
  setParent(getParent()->staticResolution(context));
  // A clause built from a URI and a local name has no QName to resolve, so its name is left as
  // given.
  if (varName_ == nullptr) tuple_support::resolveName(context, varQName_, varURI_, varName_, this);
  return this;
}

TupleNode* CountTuple::staticTypingImpl(StaticContext* context) {
  if (canPushCountBack(getParent(), varURI_, varName_)) return pushBack(context);
  takeParentEstimate();
  return this;
}

TupleNode* CountTuple::staticTypingTeardown(StaticContext* context, StaticAnalysis& used) {
  // The variable is taken out of the used set before the parent sees that set, because the earlier
  // clauses lie outside its scope.
  if (varName_ != nullptr && !used.removeVariable(varURI_, varName_)) varQName_ = varURI_ = varName_ = nullptr;
  setParent(getParent()->staticTypingTeardown(context, used));
  if (varName_ != nullptr) return this;
  TupleNode* parent = getParent();
  // The parent takes this clause's place in the chain, so it is unlinked before the release and
  // held in a local: no member may be read after release.
  setParent(nullptr);
  release();
  return parent;
}

TupleResult::Ptr CountTuple::createResult(DynamicContext* context) const {
  return TupleResult::Ptr(new CountTupleResult(this, getParent()->createResult(context)));
}
