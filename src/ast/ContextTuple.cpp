// The context clause and its one tuple, which sees the variables in force
// where the chain is first advanced.
#include <vantor/ast/ContextTuple.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/runtime/Result.hpp>

namespace {

class ContextTupleResult : public TupleResult {
public:
  explicit ContextTupleResult(const LocationInfo* location) : TupleResult(location) {}

  Result getVar(const XMLCh* namespaceURI, const XMLCh* name) const override {
    if (store_ == nullptr) return Result();
    return store_->getVar(namespaceURI, name);
  }

  bool getSingleItem(const XMLCh* namespaceURI, const XMLCh* name, Item::Ptr& item) const override {
    return store_ != nullptr && store_->getSingleItem(namespaceURI, name, item);
  }

  void getInScopeVariables(VariableNames& variables) const override {
    if (store_ != nullptr) store_->getInScopeVariables(variables);
  }

  bool next(DynamicContext* context) override {
    if (done_) return false;
    done_ = true;
    store_ = context->getVariableStore();
    return true;
  }

private:
  // Not owned: the store of whoever evaluates the chain outlives the chain's results.
  const VariableStore* store_ = nullptr;
  bool done_ = false;
};

}  // namespace

ContextTuple::ContextTuple(XPath2MemoryManager* mm) : TupleNode(CONTEXT_TUPLE, nullptr, mm) {}

ContextTuple::~ContextTuple() = default;

TupleNode* ContextTuple::staticResolution(StaticContext*) {
  return this;
}

TupleNode* ContextTuple::staticTypingImpl(StaticContext*) {
  setEstimate(1, 1);
  return this;
}

TupleNode* ContextTuple::staticTypingTeardown(StaticContext*, StaticAnalysis&) {
  return this;
}

TupleResult::Ptr ContextTuple::createResult(DynamicContext*) const {
  return TupleResult::Ptr(new ContextTupleResult(this));
}
