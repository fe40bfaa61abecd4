// fn:namespace-uri.
#include <vantor/functions/node/FunctionNamespaceUri.hpp>

#include "NodeArgument.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>

#include <xercesc/util/XMLUni.hpp>

// Returns the namespace URI of a node's name as an xs:anyURI, using the context item when no
// argument is written. Both a missing name and a name without a URI end as a zero-length URI.
const XMLCh FunctionNamespaceUri::name[] = u"namespace-uri";
const char FunctionNamespaceUri::signature[] = "($arg as node()?) as xs:anyURI";

FunctionNamespaceUri::FunctionNamespaceUri(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : XQFunction(name, signature, args, mm) {}

FunctionNamespaceUri::~FunctionNamespaceUri() = default;

ASTNode* FunctionNamespaceUri::staticResolution(StaticContext* context) {
  defaultToContextItem(1);
  resolveArguments(context, false);
  return this;
}

Sequence FunctionNamespaceUri::createSequence(DynamicContext* context, int) const {
  const ATQNameOrDerived::Ptr qname = nameOf(firstNode(this, 1, context), context);
  const XMLCh* uri = qname.notNull() ? qname->getURI() : nullptr;
  // Catches two cases at once: no QName at all, and a QName whose getURI() is null. One item is
  // returned either way, as the signature requires.
  if (uri == nullptr) uri = XERCES_CPP_NAMESPACE::XMLUni::fgZeroLenString;
  return Sequence(Item::Ptr(context->getItemFactory()->createAnyURI(uri, context)), context->getMemoryManager());
}
