// Document order: a sort of the materialised input, or a streaming filter of
// repeated nodes where order does not matter.
#include <vantor/ast/XQDocumentOrder.hpp>

#include "MixedItemsCheck.hpp"

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/runtime/Sequence.hpp>

#include <set>

namespace {

/// Sorts on the first request and hands over to a result of the sorted sequence.
class DocumentOrderResult : public ResultImpl {
public:
  DocumentOrderResult(const LocationInfo* location, const Result& parent) : ResultImpl(location), parent_(parent) {}

  Item::Ptr nextOrTail(Result& tail, DynamicContext* context) override {
    Sequence items = parent_->toSequence(context);
    items.sortIntoDocumentOrder(context);
    tail = items;
    return Item::Ptr();
  }

private:
  Result parent_;
};

/// Streams its input, leaving out nodes it has returned before.
class UniqueNodesResult : public ResultImpl {
public:
  /// Orders nodes by identity (any strict order that `equals` agrees with).
  struct uniqueLessThanCompareFn {
    const DynamicContext* context;
    bool operator()(const Node::Ptr& a, const Node::Ptr& b) const { return a->uniqueLessThan(b, context); }
  };

  UniqueNodesResult(const LocationInfo* location, const Result& parent, const DynamicContext* context)
    : ResultImpl(location), parent_(parent), seen_(uniqueLessThanCompareFn{context}) {}

  Item::Ptr next(DynamicContext* context) override {
    for (;;) {
      Item::Ptr item = parent_->next(context);
      if (item.isNull()) return item;
      // A non-node compared as a node would read memory of another class.
      if (!check_.isNode(item, u"UniqueNodesResult::next", this)) return item;
      if (seen_.insert(Node::Ptr(static_cast<const Node*>(item.get()))).second) return item;
    }
  }

private:
  Result parent_;
  MixedItemsCheck check_;
  std::set<Node::Ptr, uniqueLessThanCompareFn> seen_;
};

}  // namespace

XQDocumentOrder::XQDocumentOrder(ASTNode* expr, XPath2MemoryManager* mm) : XQDocumentOrder(expr, false, mm) {}

XQDocumentOrder::XQDocumentOrder(ASTNode* expr, bool unordered, XPath2MemoryManager* mm)
  : ASTNodeImpl(DOCUMENT_ORDER, mm), expr_(expr), unordered_(unordered) {}

XQDocumentOrder::~XQDocumentOrder() = default;

ASTNode* XQDocumentOrder::staticResolution(StaticContext* context) {
  unordered_ = context->getNodeSetOrdering() == StaticContext::NODES_UNORDERED;
  expr_ = expr_->staticResolution(context);
  return this;
}

ASTNode* XQDocumentOrder::staticTypingImpl(StaticContext*) {
  const StaticAnalysis& operand = expr_->getStaticAnalysis();
  StaticType& type = typeAsOperand(expr_);
  // Duplicates may collapse to a single node.
  if (type.getMin() > 1) type.setCardinality(1, type.getMax());
  if (type.containsType(StaticType::NODE_TYPE) &&
      (operand.getProperties() & StaticAnalysis::PROP_DOCUMENT_ORDER) == 0) {
    staticAnalysis_.setProperties(operand.getProperties() | StaticAnalysis::PROP_DOCUMENT_ORDER |
                                  StaticAnalysis::PROP_GROUPED);
    return this;
  }
  return substitute(expr_);
}

Result XQDocumentOrder::createResult(DynamicContext* context, int flags) const {
  if (unordered_) return new UniqueNodesResult(this, expr_->createResult(context, flags), context);
  return sorted(this, expr_->createResult(context, flags));
}

Result XQDocumentOrder::sorted(const LocationInfo* location, const Result& input) {
  return new DocumentOrderResult(location, input);
}
