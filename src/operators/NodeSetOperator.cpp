// Union, intersect and except share their resolution: a document-order
// node around the operator and a node()* check on each operand.
#include <vantor/operators/NodeSetOperator.hpp>

#include "OperatorSupport.hpp"

#include <vantor/ast/XQDocumentOrder.hpp>
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/operators/Except.hpp>
#include <vantor/operators/Intersect.hpp>
#include <vantor/operators/Union.hpp>
#include <vantor/runtime/ClosureResult.hpp>
#include <vantor/runtime/ResultImpl.hpp>

#include <algorithm>
#include <set>

namespace {

/// Nodes by identity: `uniqueLessThan` is a strict order that agrees with `Node::equals`.
class NodeIdentitySet {
public:
  // The comparator keeps the context pointer, so the context must stay alive as long as the set.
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

// Streams the first operand's nodes and passes on those whose membership in the second operands
// agrees with keep_: true keeps the nodes found in them, false the nodes missing from them. A
// chain such as a except b except c becomes one filter over a with the seconds b and c, instead of
// one filter inside another.
class NodeSetFilterResult : public ResultImpl {
public:
  NodeSetFilterResult(const NodeSetOperator* op, bool keep, DynamicContext* context)
    : ResultImpl(op), first_(op->chainOperands(seconds_)->createResult(context, 0)), keep_(keep) {}

  Item::Ptr next(DynamicContext* context) override {
    for (;;) {
      Item::Ptr item = first_->next(context);
      if (item.isNull()) {
        first_ = Result();
        return item;
      }
      const Node::Ptr node(static_cast<const Node*>(item.get()));
      // With keep_ false and seconds b and c, a node found in b leaves the inner loop at level 0
      // and is dropped, while a node in neither set reaches level 2 and is returned.
      std::size_t level = 0;
      for (; level < seconds_.size(); ++level) {
        // Each level's operand is read when a node first gets this far, as nested filters would.
        if (level == sets_.size()) {
          // A level is filled only when it equals the size of sets_, so sets_[i] belongs to
          // seconds_[i]. The sets are kept, so each second operand is read once however many nodes
          // follow.
          sets_.emplace_back(context);
          Result second = seconds_[level]->createResult(context, 0);
          sets_.back().addAll(second, context);
        }
        if (sets_[level].contains(node) != keep_) break;
      }
      if (level == seconds_.size()) return item;
    }
  }

private:
  // Must be declared before first_: members are initialized in declaration order, and the
  // initializer of first_ fills this list through chainOperands.
  std::vector<const ASTNode*> seconds_;
  Result first_;
  bool keep_;
  std::vector<NodeIdentitySet> sets_;
};

}  // namespace

NodeSetOperator::NodeSetOperator(const XMLCh* name, const VectorOfASTNodes& args, bool locateWrappers,
                                 XPath2MemoryManager* mm)
  : XQOperator(name, args, mm), locateWrappers_(locateWrappers) {}

NodeSetOperator::~NodeSetOperator() = default;

// Works in two passes. The first puts a document-order node around this operator and resolves that
// node; when resolution comes back here, the second pass resolves the operands and puts the
// node()* checks around them.
ASTNode* NodeSetOperator::resolveOperator(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  if (!documentOrdered_) {
    // Set before the wrapper is resolved, so that arriving here again leads on to the operands and
    // not to another wrapper.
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

// Marks a set operator in first-operand position as already ordered, so that it adds no sorting of
// its own; sorting the outermost result is enough. Names are compared by address.
void NodeSetOperator::prepareChainOperand(XQOperator* operand) {
  const XMLCh* name = operand->getOperatorName();
  if (name == Union::name || name == Intersect::name || name == Except::name)
    static_cast<NodeSetOperator*>(operand)->documentOrdered_ = true;
}

// The analysis begins as the first operand's, type included, and the second's is then merged in.
// The type is returned by reference so that the caller can adjust it in place.
StaticType& NodeSetOperator::copyFirstAddSecond(const XMLCh* operation) {
  staticAnalysis_.clear();
  staticAnalysis_.copy(getArgument(0)->getStaticAnalysis());
  checkNotUpdating(getArgument(0), operation);
  staticAnalysis_.add(getArgument(1)->getStaticAnalysis());
  checkNotUpdating(getArgument(1), operation);
  return staticAnalysis_.getStaticType();
}

// Looks through the node()* check that resolution put around the first operand. The name test is
// also what makes the final downcast valid.
const NodeSetOperator* NodeSetOperator::sameOperatorBelow() const {
  const ASTNode* first = getArgument(0);
  if (const XQTreatAs* check = astCastIf<XQTreatAs>(first)) first = check->getExpression();
  const XQOperator* below = astCastIf<XQOperator>(first);
  if (below == nullptr || below->getOperatorName() != getOperatorName() || below->getNumArgs() != 2) return nullptr;
  return static_cast<const NodeSetOperator*>(below);
}

// For a except b except c, the walk from the top collects c and then b; reversing gives b, c, the
// order in which nested filters would test them, and a is returned as the input.
const ASTNode* NodeSetOperator::chainOperands(std::vector<const ASTNode*>& seconds) const {
  const NodeSetOperator* bottom = this;
  for (const NodeSetOperator* op = this; op != nullptr; op = op->sameOperatorBelow()) {
    seconds.push_back(op->getArgument(1));
    bottom = op;
  }
  std::reverse(seconds.begin(), seconds.end());
  return bottom->getArgument(0);
}

Result NodeSetOperator::filterFirstBySecond(DynamicContext* context, bool keep) const {
  // The second operands are created only when needed, with the focus and variables of this moment.
  return ClosureResult::create(getStaticAnalysis(), context, new NodeSetFilterResult(this, keep, context));
}
