// fn:name.
#include <vantor/functions/node/FunctionName.hpp>

#include "NodeArgument.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/functions/string/FunctionString.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/ATStringOrDerived.hpp>

#include <xercesc/util/XMLUni.hpp>

// Returns a node's name as a string, using the context item when no argument is written. It
// differs from FunctionLocalname in converting the QName as a whole instead of reading one part of
// it.
const XMLCh FunctionName::name[] = u"name";
const char FunctionName::signature[] = "($arg as node()?) as xs:string";

FunctionName::FunctionName(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : XQFunction(name, signature, args, mm) {}

FunctionName::~FunctionName() = default;

ASTNode* FunctionName::staticResolution(StaticContext* context) {
  defaultToContextItem(1);
  resolveArguments(context, false);
  return this;
}

Sequence FunctionName::createSequence(DynamicContext* context, int) const {
  const ATQNameOrDerived::Ptr qname = nameOf(firstNode(this, 1, context), context);
  // getName() alone would give just the local part, so the QName item itself goes through the
  // string conversion. Without a name, a zero-length string is built, as the return type requires
  // one item.
  const Item::Ptr text =
      qname.notNull() ? FunctionString::string_item(Item::Ptr(qname), context)
                      : Item::Ptr(context->getItemFactory()->createString(XERCES_CPP_NAMESPACE::XMLUni::fgZeroLenString,
                                                                         context));
  return Sequence(text, context->getMemoryManager());
}
