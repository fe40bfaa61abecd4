// fn:string and the string value of any item.
#include <vantor/functions/string/FunctionString.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/items/Node.hpp>

#include <xercesc/util/XMLUni.hpp>

XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionString::name[] = u"string";
const char FunctionString::signature[] = "($arg as item()?) as xs:string";

FunctionString::FunctionString(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionString::~FunctionString() = default;

ASTNode* FunctionString::staticResolution(StaticContext* context) {
  defaultToContextItem(1);
  resolveArguments(context, false);
  return this;
}

Sequence FunctionString::createSequence(DynamicContext* context, int) const {
  const Item::Ptr item = getParamNumber(1, context)->next(context);
  if (item.notNull() && item->isFunction())
    VANTOR_RAISE(FunctionException, u"FunctionString::createSequence",
                 u"The argument to fn:string() is a function item [err:FOTY0014]", this);
  return Sequence(string_item(item, context), context->getMemoryManager());
}

const XMLCh* FunctionString::string(const Item::Ptr& item, DynamicContext* context) {
  if (item.isNull() || item->isFunction()) return XMLUni::fgZeroLenString;
  if (item->isNode()) return static_cast<const Node*>(item.get())->dmStringValue(context);
  return item->asString(context);
}

Item::Ptr FunctionString::string_item(const Item::Ptr& item, DynamicContext* context) {
  return context->getItemFactory()->createString(string(item, context), context);
}

FunctionString* FunctionString::ofContextItem(const LocationInfo* location, XPath2MemoryManager* mm) {
  FunctionString* call = new (mm) FunctionString(VectorOfASTNodes(VantorAllocator<ASTNode*>(mm)), mm);
  call->setLocationInfo(location);
  return call;
}
