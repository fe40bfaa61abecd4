// vantor:explain.
#include <vantor/functions/extension/FunctionExplain.hpp>

#include "NewNodes.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/optimizer/ASTToXML.hpp>
#include <vantor/simple-api/VantorConfiguration.hpp>

// Builds an element describing the syntax tree of the argument expression. During typing the call
// is marked as making a new node; at run time the tree is written as events into a node builder,
// and createSequence copies just the elements of the result into the sequence it returns.
const XMLCh FunctionExplain::name[] = u"explain";
const char FunctionExplain::signature[] = "($expression as item()*) as element()";

FunctionExplain::FunctionExplain(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : VantorFunction(name, signature, args, mm) {}

FunctionExplain::~FunctionExplain() = default;

ASTNode* FunctionExplain::staticTypingImpl(StaticContext* context) {
  typeAsNewNode(this, staticAnalysis_, context);
  return this;
}

Sequence FunctionExplain::createSequence(DynamicContext* context, int) const {
  const AutoDelete<ASTToXML> writer(context->getConfiguration()->createASTToXML());
  // The argument is taken as a syntax tree, not through getParamNumber, so this method never asks
  // for its value.
  const ASTNode* expression = getArguments().front();
  const Sequence built = buildNodes(queryPathTree_, context,
                                    [&](EventHandler* handler) { writer->run(expression, handler, context); });
  // The writer ends its last line after the element: only the element is the plan.
  Sequence plan(context->getMemoryManager());
  for (const Item::Ptr& item : built) {
    // The isNode test must come first, since the cast to Node is unchecked.
    if (item->isNode() && static_cast<const Node*>(item.get())->dmNodeKind() == Node::element_string) plan.addItem(item);
  }
  return plan;
}
