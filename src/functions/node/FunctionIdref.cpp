// fn:idref: a document walk that takes every node referring to a wanted value.
#include <vantor/functions/node/FunctionIdref.hpp>

#include "NodeArgument.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/string/FunctionString.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/utils/XPath2Utils.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <vector>

XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionIdref::name[] = u"idref";
const char FunctionIdref::signature[] = "($arg as xs:string*, $node as node()) as node()*";

FunctionIdref::FunctionIdref(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionIdref::~FunctionIdref() = default;

ASTNode* FunctionIdref::staticResolution(StaticContext* context) {
  defaultToContextItem(2);
  resolveArguments(context, false);
  return this;
}

namespace {

/// Whether `node` is an IDREFS node one of whose tokens is wanted.
bool refersTo(const Node* node, const std::vector<const XMLCh*>& wanted, DynamicContext* context) {
  const ATBooleanOrDerived::Ptr isIdRefs = node->dmIsIdRefs(context);
  if (isIdRefs.isNull() || !isIdRefs->isTrue()) return false;
  for (const XMLCh* token : XPath2Utils::getVal(node->dmStringValue(context), context->getMemoryManager())) {
    for (const XMLCh* value : wanted) {
      if (XMLString::equals(token, value)) return true;
    }
  }
  return false;
}

}  // namespace

Sequence FunctionIdref::createSequence(DynamicContext* context, int) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  const Node::Ptr root = documentRoot(this, 2, u"FunctionIdref::createSequence", context);
  Sequence result(mm);
  const Sequence values = getParamNumber(1, context)->toSequence(context);
  if (values.isEmpty()) return result;

  std::vector<const XMLCh*> wanted;
  for (const Item::Ptr& value : values) {
    const XMLCh* text = FunctionString::string(value, context);
    try {
      context->getItemFactory()->createStringOrDerived(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, XMLUni::fgIDString,
                                                       text, context);
    } catch (InvalidLexicalSpaceException&) {
      // Not an xs:ID: nothing can refer to it.
      continue;
    }
    wanted.push_back(text);
  }

  forEachElement(root, context, this, [&](const Node::Ptr& element) {
    if (refersTo(element.get(), wanted, context)) result.addItem(Item::Ptr(element));
    Result attributes = element->dmAttributes(context, this);
    while (const Item::Ptr item = attributes->next(context)) {
      if (refersTo(static_cast<const Node*>(item.get()), wanted, context)) result.addItem(item);
    }
  });
  return result;
}
