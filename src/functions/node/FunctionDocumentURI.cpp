// fn:document-uri.
#include <vantor/functions/node/FunctionDocumentURI.hpp>

#include "NodeArgument.hpp"

#include <vantor/context/DynamicContext.hpp>

// Gives the document URI of its argument node by asking the node itself, which decides what to
// return.
const XMLCh FunctionDocumentURI::name[] = u"document-uri";
const char FunctionDocumentURI::signature[] = "($arg as node()?) as xs:anyURI?";

FunctionDocumentURI::FunctionDocumentURI(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : XQFunction(name, signature, args, mm) {}

FunctionDocumentURI::~FunctionDocumentURI() = default;

Sequence FunctionDocumentURI::createSequence(DynamicContext* context, int) const {
  const Node::Ptr node = firstNode(this, 1, context);
  // An empty argument ends here with an empty sequence, before the node is dereferenced.
  if (node.isNull()) return Sequence(context->getMemoryManager());
  return node->dmDocumentURI(context);
}
