// For-each mapping: the context-item form through the right operand's own
// iteration, the variable form through a result that is its own variable store.
#include <vantor/ast/XQMap.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/XQNav.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/context/AutoContextInfoReset.hpp>
#include <vantor/context/AutoVariableStoreReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/VariableStore.hpp>
#include <vantor/events/EventGenerator.hpp>
#include <vantor/runtime/ClosureResult.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/runtime/Sequence.hpp>

#include <xercesc/util/XMLString.hpp>

XERCES_CPP_NAMESPACE_USE

namespace {

/// The variable form: the right operand's result for one left item after
/// another. While the right operand is created and read, this result is the
/// variable store, answering for the bound variable and passing every other
/// name to the store in force when it was first read; the left operand is
/// read in that outer store, where the same name may mean another variable.
class MapResult : public ResultImpl, public VariableStore {
public:
  MapResult(const Result& left, const ASTNode* right, const XMLCh* uri, const XMLCh* name)
    : ResultImpl(right), left_(left), right_(right), uri_(uri), name_(name) {}

  Item::Ptr next(DynamicContext* context) override {
    if (parent_ == nullptr) parent_ = context->getVariableStore();
    AutoVariableStoreReset restore(context, this);
    for (;;) {
      const Item::Ptr item = current_->next(context);
      if (item.notNull()) return item;
      current_ = Result();
      context->testInterrupt();
      context->setVariableStore(parent_);
      item_ = left_->next(context);
      if (item_.isNull()) {
        left_ = Result();
        return Item::Ptr();
      }
      context->setVariableStore(this);
      current_ = right_->createResult(context, 0);
    }
  }

  Result getVar(const XMLCh* uri, const XMLCh* name) const override {
    if (XMLString::equals(uri, uri_) && XMLString::equals(name, name_)) return Result(item_);
    return parent_->getVar(uri, name);
  }

  void getInScopeVariables(VariableNames& variables) const override {
    variables.emplace_back(uri_, name_);
    parent_->getInScopeVariables(variables);
  }

private:
  Result left_;
  const ASTNode* right_;
  const XMLCh* uri_;
  const XMLCh* name_;
  Result current_;
  Item::Ptr item_;
  const VariableStore* parent_ = nullptr;
};

}  // namespace

XQMap::XQMap(ASTNode* left, ASTNode* right, XPath2MemoryManager* mm) : XQMap(left, right, nullptr, nullptr, mm) {}

XQMap::XQMap(ASTNode* left, ASTNode* right, const XMLCh* uri, const XMLCh* name, XPath2MemoryManager* mm)
  : ASTNodeImpl(MAP, mm), left_(left), right_(right), uri_(uri), name_(name), varSRC_(mm) {}

XQMap::~XQMap() = default;

ASTNode* XQMap::staticResolution(StaticContext* context) {
  left_ = left_->staticResolution(context);
  right_ = right_->staticResolution(context);
  return this;
}

ASTNode* XQMap::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  const StaticAnalysis& right = right_->getStaticAnalysis();
  const StaticAnalysis& left = left_->getStaticAnalysis();
  if (name_ != nullptr)
    staticAnalysis_.addExceptVariable(uri_, name_, right);
  else
    staticAnalysis_.addExceptContextFlags(right);
  staticAnalysis_.add(left);
  StaticType& type = staticAnalysis_.getStaticType();
  type = right.getStaticType();
  type.multiply(left.getStaticType().getMin(), left.getStaticType().getMax());
  staticAnalysis_.setProperties(XQNav::combineProperties(left.getProperties(), right.getProperties()));

  if (name_ == nullptr) {
    if (right_->getType() == CONTEXT_ITEM) return substitute(left_);
  } else if (const XQVariable* variable = astCastIf<XQVariable>(right_)) {
    if (XMLString::equals(variable->getURI(), uri_) && XMLString::equals(variable->getName(), name_))
      return substitute(left_);
  }
  return this;
}

EventGenerator::Ptr XQMap::generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                          bool preserveType) const {
  if (name_ != nullptr) return ASTNodeImpl::generateEvents(events, context, preserveNS, preserveType);
  Result left = left_->createResult(context, 0);
  // The whole selection is read first only when the right operand asks for its size.
  Sequence items(context->getMemoryManager());
  const bool readAhead = right_->getStaticAnalysis().isContextSizeUsed();
  if (readAhead) items = left->toSequence(context);
  const AutoContextInfoReset focus(context);
  for (std::size_t position = 1;; ++position) {
    context->testInterrupt();
    const Item::Ptr item =
        readAhead ? (position <= items.getLength() ? items.item(position - 1) : Item::Ptr()) : left->next(context);
    if (item.isNull()) return EventGenerator::Ptr();
    context->setContextItem(item);
    context->setContextPosition(position);
    context->setContextSize(readAhead ? items.getLength() : 0);
    EventGenerator::run(right_, events, context, preserveNS, preserveType);
  }
}

Result XQMap::createResult(DynamicContext* context, int) const {
  Result left = left_->createResult(context, 0);
  if (name_ == nullptr) return right_->iterateResult(left, context);
  // The node's analysis leaves out the bound variable, which the map supplies itself.
  return ClosureResult::create(staticAnalysis_, context, new MapResult(left, right_, uri_, name_));
}
