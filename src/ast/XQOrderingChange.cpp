// Ordered and unordered expressions: the ordering mode holds for the inner resolution only.
#include <vantor/ast/XQOrderingChange.hpp>

#include <vantor/context/AutoNodeSetOrderingReset.hpp>

// Switches the node ordering mode while the wrapped expression is resolved, then takes over that
// expression's analysis and forwards evaluation to it unchanged.
XQOrderingChange::XQOrderingChange(StaticContext::NodeSetOrdering ordering, ASTNode* expr, XPath2MemoryManager* mm)
  : ASTNodeImpl(ORDERING_CHANGE, mm), ordering_(ordering), expr_(expr) {}

XQOrderingChange::~XQOrderingChange() = default;

ASTNode* XQOrderingChange::staticResolution(StaticContext* context) {
  // The guard has to outlive the call below, which reads the mode from the context.
  AutoNodeSetOrderingReset ordering(context, ordering_);
  expr_ = expr_->staticResolution(context);
  return this;
}

ASTNode* XQOrderingChange::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  staticAnalysis_.copy(expr_->getStaticAnalysis());
  return this;
}

Result XQOrderingChange::createResult(DynamicContext* context, int) const {
  return expr_->createResult(context, 0);
}
