// fn:local-name.
#include <vantor/functions/node/FunctionLocalname.hpp>

#include "NodeArgument.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/ATStringOrDerived.hpp>

#include <xercesc/util/XMLUni.hpp>

// Returns the local part of a node's name as a string, using the context item when no argument is
// written. The name comes from nameOf as a QName, and its absence becomes a zero-length string.
const XMLCh FunctionLocalname::name[] = u"local-name";
const char FunctionLocalname::signature[] = "($arg as node()?) as xs:string";

FunctionLocalname::FunctionLocalname(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : XQFunction(name, signature, args, mm) {}

FunctionLocalname::~FunctionLocalname() = default;

ASTNode* FunctionLocalname::staticResolution(StaticContext* context) {
  defaultToContextItem(1);
  resolveArguments(context, false);
  return this;
}

Sequence FunctionLocalname::createSequence(DynamicContext* context, int) const {
  const ATQNameOrDerived::Ptr qname = nameOf(firstNode(this, 1, context), context);
  // The signature promises exactly one xs:string, so a missing name must still produce an item and
  // not an empty sequence.
  const XMLCh* local = qname.notNull() ? qname->getName() : XERCES_CPP_NAMESPACE::XMLUni::fgZeroLenString;
  return Sequence(Item::Ptr(context->getItemFactory()->createString(local, context)), context->getMemoryManager());
}
