// Node identity: both operands checked to be at most one node, then compared.
#include <vantor/operators/NodeComparison.hpp>

#include "OperatorSupport.hpp"

#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/context/StaticContext.hpp>

// Decides whether two operands are the same node. Resolution puts a node()? check around each
// operand, static typing declares an optional boolean, and evaluation fetches both nodes and asks
// the first whether it equals the second. An empty operand gives a null answer instead of false.
// The fetching and the typing step are kept in methods of their own because the node order
// comparison uses them with another test.
const XMLCh NodeComparison::name[] = u"Is";

NodeComparison::NodeComparison(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : NodeComparison(name, args, mm) {}

NodeComparison::NodeComparison(const XMLCh* name, const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQOperator(name, args, mm) {}

NodeComparison::~NodeComparison() = default;

ASTNode* NodeComparison::resolveOperator(StaticContext* context) {
  resolveOperands(context, [this, context](ASTNode* operand) {
    return wrapAtOperator<XQTreatAs>(operand, OperatorSupport::optionalNode(context->getMemoryManager(), this));
  });
  return this;
}

ASTNode* NodeComparison::staticTypingImpl(StaticContext* context) {
  typeComparison(context, u"NodeComparison::staticTyping");
  return this;
}

void NodeComparison::typeComparison(StaticContext* context, const XMLCh* operation) {
  addOperandAnalyses(context, operation, /*markImplicitTimezone=*/false);
  // The minimum is 0 because either operand may be empty, which leaves the comparison without an
  // answer.
  staticAnalysis_.getStaticType() = StaticType(StaticType::BOOLEAN_TYPE, 0, 1);
}

Result NodeComparison::createResult(DynamicContext* context, int) const {
  return boolResultAsResult(context);
}

// Returns false at the first empty operand. The second operand is not evaluated when the first is
// empty, and the output pointers are set only when both nodes exist.
bool NodeComparison::operands(DynamicContext* context, Node::Ptr& first, Node::Ptr& second) const {
  Result left = getArgument(0)->createResult(context, 0);
  const Item::Ptr a = left->next(context);
  if (a.isNull()) return false;
  Result right = getArgument(1)->createResult(context, 0);
  const Item::Ptr b = right->next(context);
  if (b.isNull()) return false;
  // These casts have no run-time test; they rely on the node()? checks that resolveOperator places
  // around the operands, which also make one next call per side enough.
  first = Node::Ptr(static_cast<const Node*>(a.get()));
  second = Node::Ptr(static_cast<const Node*>(b.get()));
  return true;
}

BoolResult NodeComparison::boolResult(DynamicContext* context) const {
  Node::Ptr first;
  Node::Ptr second;
  if (!operands(context, first, second)) return BoolResult::Null;
  return BoolResult(first->equals(second));
}
