// vantor:namespace-nodes.
#include <vantor/functions/node/FunctionNamespaceNodes.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/Node.hpp>

// Returns the namespace nodes of one element, passing on the result the element itself produces.
const XMLCh FunctionNamespaceNodes::name[] = u"namespace-nodes";
const char FunctionNamespaceNodes::signature[] = "($element as element()) as namespace-node()*";

FunctionNamespaceNodes::FunctionNamespaceNodes(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : VantorFunction(name, signature, args, mm) {}

FunctionNamespaceNodes::~FunctionNamespaceNodes() = default;

Result FunctionNamespaceNodes::createResult(DynamicContext* context, int) const {
  // The cast and the use of the item without a null test rely on the signature, which asks for
  // exactly one element().
  const Node::Ptr element(static_cast<const Node*>(getParamNumber(1, context)->next(context).get()));
  return element->dmNamespaceNodes(context, this);
}
