// fn:base-uri.
#include <vantor/functions/node/FunctionBaseURI.hpp>

#include "NodeArgument.hpp"

#include <vantor/context/DynamicContext.hpp>

// Gives the base URI of one node, the context item when no argument is written, by asking the node
// itself.
const XMLCh FunctionBaseURI::name[] = u"base-uri";
const char FunctionBaseURI::signature[] = "($arg as node()?) as xs:anyURI?";

FunctionBaseURI::FunctionBaseURI(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : XQFunction(name, signature, args, mm) {}

FunctionBaseURI::~FunctionBaseURI() = default;

ASTNode* FunctionBaseURI::staticResolution(StaticContext* context) {
  defaultToContextItem(1);
  resolveArguments(context, false);
  return this;
}

Sequence FunctionBaseURI::createSequence(DynamicContext* context, int) const {
  const Node::Ptr node = firstNode(this, 1, context);
  // No node gives the empty sequence, which the `?` in the signature's return type allows; the
  // call below needs a node.
  if (node.isNull()) return Sequence(context->getMemoryManager());
  return node->dmBaseURI(context);
}
