// fn:nilled.
#include <vantor/functions/node/FunctionNilled.hpp>

#include "NodeArgument.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>

// Answers whether the argument node is nilled: createSequence takes the node through firstNode and
// passes on what dmNilled returns. A missing node and a null answer from dmNilled both give the
// empty sequence, so an empty result does not tell which of the two happened.
const XMLCh FunctionNilled::name[] = u"nilled";
const char FunctionNilled::signature[] = "($arg as node()?) as xs:boolean?";

FunctionNilled::FunctionNilled(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : XQFunction(name, signature, args, mm) {}

FunctionNilled::~FunctionNilled() = default;

Sequence FunctionNilled::createSequence(DynamicContext* context, int) const {
  Sequence result(context->getMemoryManager());
  const Node::Ptr node = firstNode(this, 1, context);
  if (node.isNull()) return result;
  const ATBooleanOrDerived::Ptr nilled = node->dmNilled(context);
  if (nilled.notNull()) result.addItem(Item::Ptr(nilled));
  return result;
}
