// The node argument of the node accessor functions.
#include "NodeArgument.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>

#include <vector>

// Fetches the node argument for the node accessor functions and walks trees for them. firstNode
// pulls a single item and casts it without a check, relying on the function's signature. Its null
// for an empty argument is passed on by nameOf, while documentRoot uses the node at once and so
// needs an argument that is not empty.
Node::Ptr firstNode(const XQFunction* call, std::size_t number, DynamicContext* context) {
  const Item::Ptr item = call->getParamNumber(number, context)->next(context);
  return Node::Ptr(static_cast<const Node*>(item.get()));
}

ATQNameOrDerived::Ptr nameOf(const Node::Ptr& node, DynamicContext* context) {
  if (node.isNull()) return ATQNameOrDerived::Ptr();
  return node->dmNodeName(context);
}

Node::Ptr documentRoot(const XQFunction* call, std::size_t number, const XMLCh* operation,
                       DynamicContext* context) {
  const Node::Ptr node = firstNode(call, number, context);
  const Node::Ptr root = node->root(context);
  if (root->dmNodeKind() != Node::document_string)
    VANTOR_RAISE(FunctionException, operation, u"Current context doesn't belong to a document [err:FODC0001]", call);
  return root;
}

void forEachElement(const Node::Ptr& root, DynamicContext* context, const LocationInfo* location,
                    const std::function<void(const Node::Ptr&)>& visit) {
  // The top of the stack iterates over the children of the innermost open element. An element is
  // visited before its children are pushed: if a holds b and is followed by c, the visits are a,
  // b, c.
  std::vector<Result> stack;
  stack.push_back(root->dmChildren(context, location));
  while (!stack.empty()) {
    const Item::Ptr item = stack.back()->next(context);
    if (item.isNull()) {
      stack.pop_back();
      continue;
    }
    const Node::Ptr node(static_cast<const Node*>(item.get()));
    // Text, comments and processing instructions have no elements below them, so skipping them
    // loses nothing.
    if (node->dmNodeKind() != Node::element_string) continue;
    visit(node);
    stack.push_back(node->dmChildren(context, location));
  }
}
