// fn:idref: a document walk that takes every node referring to a wanted value.
#include <vantor/functions/node/FunctionIdref.hpp>

#include "NodeArgument.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/functions/string/FunctionString.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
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

bool isWanted(const XMLCh* text, const std::vector<const XMLCh*>& wanted) {
  for (const XMLCh* value : wanted) {
    if (XMLString::equals(text, value)) return true;
  }
  return false;
}

/// Whether a node of a user-defined list or union type holds a wanted value
/// as an xs:IDREF member: the type itself derives from neither xs:IDREF
/// nor xs:IDREFS, so only its typed value tells.
bool typedValueRefersTo(const Node* node, const std::vector<const XMLCh*>& wanted, DynamicContext* context) {
  const RefCountPointer<const ATQNameOrDerived> type = node->dmTypeName(context);
  if (type.isNull() || XMLString::equals(type->getURI(), SchemaSymbols::fgURI_SCHEMAFORSCHEMA)) return false;
  Sequence values(context->getMemoryManager());
  try {
    values = node->dmTypedValue(context);
  } catch (const XQException&) {
    // Element-only content has no typed value, and so no reference.
    return false;
  }
  for (const Item::Ptr& value : values) {
    if (context->isTypeOrDerivedFromType(value->getTypeURI(), value->getTypeName(),
                                         SchemaSymbols::fgURI_SCHEMAFORSCHEMA, XMLUni::fgIDRefString) &&
        isWanted(value->asString(context), wanted)) {
      return true;
    }
  }
  return false;
}

/// Whether `node` is an IDREFS node one of whose tokens is wanted.
bool refersTo(const Node* node, const std::vector<const XMLCh*>& wanted, DynamicContext* context) {
  const ATBooleanOrDerived::Ptr isIdRefs = node->dmIsIdRefs(context);
  if (isIdRefs.isNull() || !isIdRefs->isTrue()) return typedValueRefersTo(node, wanted, context);
  for (const XMLCh* token : XPath2Utils::getVal(node->dmStringValue(context), context->getMemoryManager())) {
    if (isWanted(token, wanted)) return true;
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
      context->getItemFactory()->createStringOrDerived(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, XMLUni::fgIDString, text,
                                                       context);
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
