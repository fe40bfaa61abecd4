// Union, intersect and except share their resolution: a document-order
// node around the operator and a node()* check on each operand.
#include <vantor/operators/NodeSetOperator.hpp>

#include "OperatorSupport.hpp"

#include <vantor/ast/XQDocumentOrder.hpp>
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/runtime/ClosureResult.hpp>
#include <vantor/runtime/ResultImpl.hpp>

#include <set>

namespace {

/// Nodes by identity: `uniqueLessThan` is a strict order that agrees with `Node::equals`.
class NodeIdentitySet {
public:
  explicit NodeIdentitySet(const DynamicContext* context) : nodes_(Less{context}) {}

  /// Reads `input` to its end and leaves it empty; its items are nodes (the operand checks say so).
  void addAll(Result& input, DynamicContext* context) {
    for (Item::Ptr item = input->next(context); item.notNull(); item = input->next(context))
      nodes_.insert(Node::Ptr(static_cast<const Node*>(item.get())));
    input = Result();
  }
  bool contains(const Node::Ptr& node) const { return nodes_.count(node) != 0; }

private:
  struct Less {
    const DynamicContext* context;
    bool operator()(const Node::Ptr& a, const Node::Ptr& b) const { return a->uniqueLessThan(b, context); }
  };
  std::set<Node::Ptr, Less> nodes_;
};

class NodeSetFilterResult : public ResultImpl {
public:
  NodeSetFilterResult(const XQOperator* op, const Result& first, bool keep, const DynamicContext* context)
    : ResultImpl(op), op_(op), first_(first), keep_(keep), set_(context) {}

  Item::Ptr next(DynamicContext* context) override {
    for (;;) {
      Item::Ptr item = first_->next(context);
      if (item.isNull()) {
        first_ = Result();
        return item;
      }
      if (!loaded_) {
        Result second = op_->getArgument(1)->createResult(context, 0);
        set_.addAll(second, context);
        loaded_ = true;
      }
      if (set_.contains(Node::Ptr(static_cast<const Node*>(item.get()))) == keep_) return item;
    }
  }

private:
  const XQOperator* op_;
  Result first_;
  bool keep_;
  bool loaded_ = false;
  NodeIdentitySet set_;
};

}  // namespace

NodeSetOperator::NodeSetOperator(const XMLCh* name, const VectorOfASTNodes& args, bool locateWrappers,
                                 XPath2MemoryManager* mm)
  : XQOperator(name, args, mm), locateWrappers_(locateWrappers) {}

NodeSetOperator::~NodeSetOperator() = default;

ASTNode* NodeSetOperator::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  if (!documentOrdered_) {
    documentOrdered_ = true;
    XQDocumentOrder* order = new (mm) XQDocumentOrder(this, mm);
    if (locateWrappers_) order->setLocationInfo(this);
    return order->staticResolution(context);
  }
  resolveOperands(context, [this, mm](ASTNode* operand) -> ASTNode* {
    XQTreatAs* check = new (mm) XQTreatAs(operand, OperatorSupport::anyNodes(mm, this), mm);
    if (locateWrappers_) check->setLocationInfo(this);
    return check;
  });
  return this;
}

StaticType& NodeSetOperator::copyFirstAddSecond(const XMLCh* operation) {
  staticAnalysis_.clear();
  staticAnalysis_.copy(getArgument(0)->getStaticAnalysis());
  checkNotUpdating(getArgument(0), operation);
  staticAnalysis_.add(getArgument(1)->getStaticAnalysis());
  checkNotUpdating(getArgument(1), operation);
  return staticAnalysis_.getStaticType();
}

Result NodeSetOperator::filterFirstBySecond(DynamicContext* context, bool keep) const {
  // The second operand is created only when needed, with the focus and variables of this moment.
  return ClosureResult::create(getStaticAnalysis(), context,
                               new NodeSetFilterResult(this, getArgument(0)->createResult(context, 0), keep, context));
}
