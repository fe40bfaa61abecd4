// The join's inner side: the items and their keys, evaluated on the first pull.
#include <vantor/ast/XQJoinIndex.hpp>

#include "JoinIndexItem.hpp"

#include <vantor/context/AutoVariableStoreReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/VariableStore.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultImpl.hpp>

#include <xercesc/util/XMLString.hpp>

namespace {

/// The key's view of the variables: the indexed item, then the caller's.
class KeyVariableStore : public VariableStore {
public:
  KeyVariableStore(const XQJoinIndex* join, const VariableStore* outer) : join_(join), outer_(outer) {}

  // The indexed item hides an outer variable of the same name; any other name goes to the caller's
  // store, or gives an empty result if there is none.
  Result getVar(const XMLCh* namespaceURI, const XMLCh* name) const override {
    if (XERCES_CPP_NAMESPACE::XMLString::equals(join_->getVarName(), name) &&
        XERCES_CPP_NAMESPACE::XMLString::equals(join_->getVarURI(), namespaceURI))
      return Result(item_);
    return outer_ != nullptr ? outer_->getVar(namespaceURI, name) : Result();
  }
  void getInScopeVariables(VariableNames& variables) const override {
    variables.emplace_back(join_->getVarURI(), join_->getVarName());
    if (outer_ != nullptr) outer_->getInScopeVariables(variables);
  }
  // One store serves the whole loop, so bind must run before the key of each item is evaluated.
  void bind(const Item::Ptr& item) { item_ = item; }

private:
  const XQJoinIndex* join_;
  const VariableStore* outer_;
  Item::Ptr item_;
};

// Yields a single item, the filled index, and then the end of the sequence.
class JoinIndexResult : public ResultImpl {
public:
  explicit JoinIndexResult(const XQJoinIndex* join) : ResultImpl(join), join_(join) {}

  Item::Ptr next(DynamicContext* context) override {
    if (done_) return Item::Ptr();
    // Set before the work starts, so a pull after a failed evaluation returns the end and does not
    // build again.
    done_ = true;
    JoinIndexItem* index = new JoinIndexItem(join_->getOperation(), join_->isKeyFirst(), join_->getCollation());
    // Owns the index while it is filled through the raw pointer, so an exception in the loop still
    // frees it.
    const Item::Ptr held(index);
    Result items = join_->getBuild()->createResult(context, 0);
    KeyVariableStore store(join_, context->getVariableStore());
    // Declared after the store, so the context gets its old variables back before the store is
    // destroyed.
    AutoVariableStoreReset scope(context, &store);
    while (const Item::Ptr item = items->next(context)) {
      context->testInterrupt();
      store.bind(item);
      JoinIndexItem::Keys keys;
      Result key = join_->getKey()->createResult(context, 0);
      // The cast is unchecked: the key expression has to yield atomic values only. An item whose
      // key is empty is still added, with no keys.
      while (const Item::Ptr value = key->next(context))
        keys.emplace_back(static_cast<const AnyAtomicType*>(value.get()));
      index->add(item, std::move(keys), context);
    }
    return held;
  }

private:
  const XQJoinIndex* join_;
  bool done_ = false;
};

}  // namespace

XQJoinIndex::XQJoinIndex(ASTNode* build, const XMLCh* varURI, const XMLCh* varName, ASTNode* key,
                         GeneralComp::ComparisonOperation operation, bool keyFirst, Collation* collation,
                         XPath2MemoryManager* mm)
  : ASTNodeImpl(JOIN_INDEX, mm),
    build_(build),
    varURI_(mm->getPooledString(varURI)),
    varName_(mm->getPooledString(varName)),
    key_(key),
    operation_(operation),
    keyFirst_(keyFirst),
    collation_(collation),
    varSRC_(mm) {}

XQJoinIndex::~XQJoinIndex() = default;

// Does not descend into the build and key expressions, which therefore have to be resolved
// already.
ASTNode* XQJoinIndex::staticResolution(StaticContext*) {
  return this;
}

ASTNode* XQJoinIndex::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  staticAnalysis_.add(build_->getStaticAnalysis());
  // The indexed variable is bound here, so it is no dependency of the join; other variables in the
  // key still are.
  staticAnalysis_.addExceptVariable(varURI_, varName_, key_->getStaticAnalysis());
  // One item, the index itself, however many items the inner side has.
  staticAnalysis_.getStaticType() = StaticType(StaticType::ITEM_TYPE, 1, 1);
  return this;
}

Result XQJoinIndex::createResult(DynamicContext*, int) const {
  return Result(new JoinIndexResult(this));
}
